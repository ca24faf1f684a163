// The yardstick for the start-up benchmark: a bare Qt window of the main window's size, built
// with the same flags as the editor.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("QWidget"));
    window.resize(1368, 736);
    window.show();
    return app.exec();
}
