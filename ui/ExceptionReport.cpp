/*
 * Shows an escaped exception in an error message box titled with the application's display name.
 * TolvarApplication::notify catches whatever leaves event delivery, and both report functions
 * swallow any failure of the report itself.
 */
#include "ui/ExceptionReport.h"

#include <QGuiApplication>

#include "ui/MessageBox.h"

namespace tolvar_ui {

namespace {

void Report(const QString& message) {
    QString title = QGuiApplication::applicationDisplayName();
    if (title.isEmpty()) title = QStringLiteral("Error");
    ShowMessageBox(QApplication::activeWindow(), MsgIcon::Error, title, message);
}

}  // namespace

void ShowException(const std::exception& e) {
    // The report must not itself throw out of a handler.
    try {
        Report(QString::fromLocal8Bit(e.what()));
    } catch (...) {
    }
}

void ShowUnknownException() {
    try {
        Report(QString());
    } catch (...) {
    }
}

TolvarApplication::TolvarApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TolvarApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowUnknownException();
    }
    // An event whose handler threw counts as not handled.
    return false;
}

}  // namespace tolvar_ui
