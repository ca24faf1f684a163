#pragma once
// Test doubles for the toolkit services. Each double installs itself when constructed and
// puts the previous service back when destroyed, so a test simply declares one:
//
//   tolvar_ui::ScriptedUi ui;                           // all four doubles at once
//   ui.boxes.answers = {tolvar_ui::MsgResult::Yes};     // next Yes/No box answers Yes
//   ui.files.answers = {tolvar_ui::FileAnswer::Choose("/tmp/x.qss", 1)};
//   ui.modals.handlers.push_back([](QDialog& d) {      // drive the next modal dialog
//       d.findChild<QPushButton*>("OKButton")->click(); // result: whatever d ended with
//   });
//   form.SomeHandler();
//   ASSERT_EQ(ui.boxes.shown.size(), 1u);
//   EXPECT_EQ(ui.boxes.shown[0].title, "Warning");
//
// Nothing blocks: an empty script answers OK boxes with Ok, Yes/No boxes with No, file
// dialogs with Cancel, and closes a modal dialog with Rejected.

#include <QDialog>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "ui/Clipboard.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/ModalDialog.h"

namespace tolvar_ui {

struct ShownBox {
    MsgIcon icon;
    QString title;
    QString text;
    MsgButtons buttons;
};

class ScriptedMessageBoxes : public MessageBoxService {
public:
    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes() override;
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    MsgResult Show(const MessageBoxRequest& request) override;

    std::deque<MsgResult> answers;  // used front first, one per box
    std::vector<ShownBox> shown;    // every box, in order

private:
    MessageBoxService* previous;
};

struct FileAnswer {
    bool accept = false;
    QString fileName;
    int filterIndex = 1;  // 1-based
    static FileAnswer Choose(const QString& file, int filterIndex = 1) {
        return {true, file, filterIndex};
    }
    static FileAnswer Cancel() { return {}; }
};

class ScriptedFileDialogs : public FileDialogService {
public:
    ScriptedFileDialogs();
    ~ScriptedFileDialogs() override;
    ScriptedFileDialogs(const ScriptedFileDialogs&) = delete;
    ScriptedFileDialogs& operator=(const ScriptedFileDialogs&) = delete;

    bool Run(QWidget* parent, FileDialogRequest& request) override;

    std::deque<FileAnswer> answers;
    std::vector<FileDialogRequest> shown;  // each request as the dialog was shown with it

private:
    FileDialogService* previous;
};

class ScriptedModal : public ModalService {
public:
    using Handler = std::function<void(QDialog&)>;

    ScriptedModal();
    ~ScriptedModal() override;
    ScriptedModal(const ScriptedModal&) = delete;
    ScriptedModal& operator=(const ScriptedModal&) = delete;

    // Shows dialog without any event loop (its show handling runs), hands it to the
    // next handler, then hides it. The result is what the dialog ended with: accept(), reject()
    // or done(code) called by the handler or by a button it clicked; Rejected otherwise.
    int Exec(QDialog& dialog) override;

    std::deque<Handler> handlers;
    std::vector<QString> shown;  // class name of each dialog, in order

private:
    ModalService* previous;
};

class ScriptedClipboard : public ClipboardService {
public:
    ScriptedClipboard();
    ~ScriptedClipboard() override;
    ScriptedClipboard(const ScriptedClipboard&) = delete;
    ScriptedClipboard& operator=(const ScriptedClipboard&) = delete;

    void SetText(const QString& t) override {
        text = t;
        ++writes;
    }
    QString Text() override { return text; }

    QString text;
    int writes = 0;

private:
    ClipboardService* previous;
};

// All four doubles for one test.
struct ScriptedUi {
    ScriptedMessageBoxes boxes;
    ScriptedFileDialogs files;
    ScriptedModal modals;
    ScriptedClipboard clipboard;
};

}  // namespace tolvar_ui
