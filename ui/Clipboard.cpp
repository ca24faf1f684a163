/*
 * Routes clipboard text through whichever ClipboardService the slot holds, starting with the one
 * over Qt's system clipboard; SetClipboardText and ClipboardText both go through Clipboard(), so
 * an installed service takes their calls.
 */
#include "ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "ui/ServiceSlot.h"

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
// The slot begins on the Qt service; SetClipboardService hands Install's result straight back.
ServiceSlot<ClipboardService> slot(qtService);

}  // namespace

ClipboardService& Clipboard() {
    return slot.Current();
}

ClipboardService* SetClipboardService(ClipboardService* service) {
    return slot.Install(service);
}

void SetClipboardText(const QString& text) {
    Clipboard().SetText(text);
}
QString ClipboardText() {
    return Clipboard().Text();
}

}  // namespace tolvar_ui
