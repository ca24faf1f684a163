// Writes the program icon as <folder>/<side>x<side>/apps/tolvar-editor.png for every side
// given, the layout of an icon theme's folder. The icon is the one the program paints for its
// windows, so the desktop shows the same picture.
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>

#include "app/Artwork.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <side>...\n", argv[0]);
        return 2;
    }
    // Painting a pixmap needs a GUI application, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int side = std::atoi(argv[i]);
        if (side <= 0) {
            std::fprintf(stderr, "not a side: %s\n", argv[i]);
            return 2;
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(side);
        const QString file = dir + QStringLiteral("/tolvar-editor.png");
        if (!QDir().mkpath(dir) || !DrawProgramIcon(side).save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
