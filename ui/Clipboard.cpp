#include "ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tolvar_ui {

namespace {

class QtClipboardService : public ClipboardService {
public:
    void SetText(const QString& text) override {
        QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    }
    QString Text() override { return QGuiApplication::clipboard()->text(QClipboard::Clipboard); }
};

QtClipboardService qtService;
ClipboardService* installed = nullptr;

}  // namespace

ClipboardService& Clipboard() {
    return installed ? *installed : qtService;
}

ClipboardService* SetClipboardService(ClipboardService* service) {
    ClipboardService* previous = installed;
    installed = service;
    return previous;
}

void SetClipboardText(const QString& text) {
    Clipboard().SetText(text);
}
QString ClipboardText() {
    return Clipboard().Text();
}

}  // namespace tolvar_ui
