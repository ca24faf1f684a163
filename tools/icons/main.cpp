// Writes the program icon as <folder>/<side>x<side>/apps/tolvar-editor.png for every side
// given, the layout of an icon theme's folder. The icon is the one the program paints for its
// windows, so the desktop shows the same picture.
//
// With --artwork <folder>: writes the pictures the program reads from its resources at start-up
// (the splash picture and the window icon's sides) under the names it reads them by.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/Artwork.h"

namespace {

bool Save(const QPixmap& picture, const QString& file) {
    if (QDir().mkpath(QFileInfo(file).path()) && picture.save(file, "PNG")) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
}

bool SavePixels(const QPixmap& picture, const QString& file) {
    QFile out(file);
    const QByteArray bytes = PictureBytes(picture);
    if (QDir().mkpath(QFileInfo(file).path()) && out.open(QIODevice::WriteOnly) &&
        out.write(bytes) == bytes.size() && out.flush())
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    return false;
}

// The resource name's file part under folder.
QString InFolder(const QString& folder, const QString& resource) {
    return folder + QLatin1Char('/') + QFileInfo(resource).fileName();
}

int WriteArtwork(const QString& folder) {
    if (!SavePixels(DrawSplashPicture(), InFolder(folder, SplashPictureFile()))) return 1;
    for (int side : ProgramIconSides)
        if (!SavePixels(DrawProgramIcon(side), InFolder(folder, ProgramIconFile(side)))) return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <side>...\n       %s --artwork <folder>\n",
                     argv[0], argv[0]);
        return 2;
    }
    // Painting a pixmap needs a GUI application, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (std::strcmp(argv[1], "--artwork") == 0)
        return WriteArtwork(QString::fromLocal8Bit(argv[2]));
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int side = std::atoi(argv[i]);
        if (side <= 0) {
            std::fprintf(stderr, "not a side: %s\n", argv[i]);
            return 2;
        }
        const QString file =
            QStringLiteral("%1/%2x%2/apps/tolvar-editor.png").arg(folder).arg(side);
        if (!Save(DrawProgramIcon(side), file)) return 1;
    }
    return 0;
}
