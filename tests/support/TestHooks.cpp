/*
 * Each constructor installs its double through the matching Set...Service call and keeps the
 * service that call returns, and the destructor puts that one back. Nested doubles therefore
 * unwind correctly when they are destroyed in reverse order of construction, as scoped objects
 * are. Each double logs a request before it picks a scripted answer.
 */
#include "tests/support/TestHooks.h"

namespace tolvar_ui {

ScriptedMessageBoxes::ScriptedMessageBoxes() : previous(SetMessageBoxService(this)) {}
ScriptedMessageBoxes::~ScriptedMessageBoxes() {
    SetMessageBoxService(previous);
}

MsgResult ScriptedMessageBoxes::Show(const MessageBoxRequest& r) {
    // Logged before the answer is chosen, so boxes that get a default answer are counted too.
    shown.push_back({r.icon, r.title, r.text, r.buttons});
    if (answers.empty()) return r.buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
    const MsgResult a = answers.front();
    answers.pop_front();
    return a;
}

ScriptedFileDialogs::ScriptedFileDialogs() : previous(SetFileDialogService(this)) {}
ScriptedFileDialogs::~ScriptedFileDialogs() {
    SetFileDialogService(previous);
}

bool ScriptedFileDialogs::Run(QWidget*, FileDialogRequest& r) {
    shown.push_back(r);
    if (answers.empty()) return false;
    const FileAnswer a = answers.front();
    answers.pop_front();
    // A cancelling answer leaves the request's fileName and filterIndex as the caller set them.
    if (!a.accept) return false;
    r.fileName = a.fileName;
    r.filterIndex = a.filterIndex;
    return true;
}

ScriptedModal::ScriptedModal() : previous(SetModalService(this)) {}
ScriptedModal::~ScriptedModal() {
    SetModalService(previous);
}

int ScriptedModal::Exec(QDialog& dialog) {
    shown.push_back(QString::fromLatin1(dialog.metaObject()->className()));
    // Preset so that a dialog nobody accepts returns Rejected, with or without a handler.
    dialog.setResult(QDialog::Rejected);
    dialog.show();  // its show handling runs here, synchronously
    if (!handlers.empty()) {
        const Handler h = handlers.front();
        handlers.pop_front();
        // An empty handler still uses up its place in the queue.
        if (h) h(dialog);
    }
    // accept() and reject() already hide the dialog; this covers handlers that leave it open.
    if (dialog.isVisible()) dialog.hide();
    return dialog.result();
}

ScriptedClipboard::ScriptedClipboard() : previous(SetClipboardService(this)) {}
ScriptedClipboard::~ScriptedClipboard() {
    SetClipboardService(previous);
}

}  // namespace tolvar_ui
