/*
 * Shows modal message boxes through a replaceable service. The built-in service builds a
 * QMessageBox from a request, runs it and maps the pressed button to a MsgResult. A ServiceSlot
 * holds that service or one installed in its place. ShowMessageBox fills a request and opens a
 * ModalWindowScope before asking the current service, so the before-modal handler runs whichever
 * service answers. The warning, error and plain helpers fix the title, icon and buttons.
 */
#include "ui/MessageBox.h"

#include <QMessageBox>

#include "ui/ModalDialog.h"
#include "ui/ServiceSlot.h"

namespace tolvar_ui {

namespace {

class QtMessageBoxService : public MessageBoxService {
public:
    MsgResult Show(const MessageBoxRequest& r) override {
        QMessageBox box(r.parent);
        box.setWindowTitle(r.title);
        box.setText(r.text);
        // Plain text: messages carry program names, which may contain '<'.
        box.setTextFormat(Qt::PlainText);
        switch (r.icon) {
            case MsgIcon::None:
                box.setIcon(QMessageBox::NoIcon);
                break;
            case MsgIcon::Information:
                box.setIcon(QMessageBox::Information);
                break;
            case MsgIcon::Warning:
                box.setIcon(QMessageBox::Warning);
                break;
            case MsgIcon::Error:
                box.setIcon(QMessageBox::Critical);
                break;
            case MsgIcon::Question:
                box.setIcon(QMessageBox::Question);
                break;
        }
        if (r.buttons == MsgButtons::YesNo) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            // Yes is the default button, so Enter answers Yes.
            box.setDefaultButton(QMessageBox::Yes);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
        }
        // exec blocks in its own event loop until the box closes, and returns the pressed standard
        // button.
        const int answer = box.exec();
        switch (answer) {
            case QMessageBox::Ok:
                return MsgResult::Ok;
            case QMessageBox::Yes:
                return MsgResult::Yes;
            case QMessageBox::No:
                return MsgResult::No;
            default:
                // Any other code comes from closing the box without a button: it counts as Ok on
                // an OK box and as Cancel on a Yes/No box.
                return r.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
        }
    }
};

QtMessageBoxService qtService;
// The slot starts on qtService; Install only swaps a pointer and never takes ownership.
ServiceSlot<MessageBoxService> slot(qtService);

}  // namespace

MessageBoxService& MessageBoxes() {
    return slot.Current();
}

MessageBoxService* SetMessageBoxService(MessageBoxService* service) {
    return slot.Install(service);
}

MsgResult ShowMessageBox(QWidget* parent, MsgIcon icon, const QString& title, const QString& text,
                         MsgButtons buttons) {
    MessageBoxRequest r;
    r.parent = parent;
    r.icon = icon;
    r.title = title;
    r.text = text;
    r.buttons = buttons;
    // The scope is opened before Show so that the handler also runs when a test service answers,
    // and only for the outermost window.
    const ModalWindowScope scope;
    return MessageBoxes().Show(r);
}

void ShowWarning(QWidget* parent, const QString& text) {
    ShowMessageBox(parent, MsgIcon::Warning, QStringLiteral("Warning"), text);
}

bool AskWarningYesNo(QWidget* parent, const QString& text) {
    // Cancel and No both give false.
    return ShowMessageBox(parent, MsgIcon::Warning, QStringLiteral("Warning"), text,
                          MsgButtons::YesNo) == MsgResult::Yes;
}

void ShowError(QWidget* parent, const QString& text) {
    ShowMessageBox(parent, MsgIcon::Error, QStringLiteral("Error"), text);
}

void ShowPlainMessage(QWidget* parent, const QString& title, const QString& text) {
    ShowMessageBox(parent, MsgIcon::None, title, text);
}

}  // namespace tolvar_ui
