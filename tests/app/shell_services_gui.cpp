// The toolkit services and their scripted doubles.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QDialog>
#include <QIODevice>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <stdexcept>

#include "tests/support/TestHooks.h"
#include "ui/Clipboard.h"
#include "ui/DragPayload.h"
#include "ui/ExceptionReport.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/ModalDialog.h"

using namespace tolvar_ui;

// The double hands out scripted answers in order and records every box with its icon, title, text
// and buttons, whichever helper showed it.
TEST(ShellMessageBoxes, ScriptAnswersInOrderAndRecordsEveryBox) {
    ScriptedMessageBoxes boxes;
    boxes.answers = {MsgResult::Yes, MsgResult::No};
    EXPECT_TRUE(AskWarningYesNo(nullptr, "Overwrite?"));
    EXPECT_FALSE(AskWarningYesNo(nullptr, "Really?"));
    ShowError(nullptr, "Bad drum map");
    ShowWarning(nullptr, "Careful");
    ShowPlainMessage(nullptr, "Sound references", "A001 M001");

    // Five records, one per call, in the order the calls were made.
    ASSERT_EQ(boxes.shown.size(), 5u);
    // The helpers give fixed titles ("Warning", "Error") and icons, while the plain message keeps
    // its caller's title and has no icon.
    const struct {
        MsgIcon icon;
        const char* title;
        const char* text;
        MsgButtons buttons;
    } expected[] = {
        {MsgIcon::Warning, "Warning", "Overwrite?", MsgButtons::YesNo},
        {MsgIcon::Warning, "Warning", "Really?", MsgButtons::YesNo},
        {MsgIcon::Error, "Error", "Bad drum map", MsgButtons::Ok},
        {MsgIcon::Warning, "Warning", "Careful", MsgButtons::Ok},
        {MsgIcon::None, "Sound references", "A001 M001", MsgButtons::Ok},
    };
    for (size_t i = 0; i < boxes.shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes.shown[i].icon, expected[i].icon);
        EXPECT_EQ(boxes.shown[i].title, expected[i].title);
        EXPECT_EQ(boxes.shown[i].text, expected[i].text);
        EXPECT_EQ(boxes.shown[i].buttons, expected[i].buttons);
    }
}

// With no scripted answers left, a yes/no question comes back false and an Ok box comes back Ok;
// both are still recorded.
TEST(ShellMessageBoxes, EmptyScriptNeverSaysYes) {
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(AskWarningYesNo(nullptr, "Delete?"));
    EXPECT_EQ(ShowMessageBox(nullptr, MsgIcon::None, "t", "x"), MsgResult::Ok);
    EXPECT_EQ(boxes.shown.size(), 2u);
}

// Each double installs itself on construction and puts back the service it replaced on
// destruction, so nested doubles unwind in order back to the real service.
TEST(ShellMessageBoxes, DoublesNestAndRestoreTheServiceBefore) {
    // The service in place before any double is taken as the reference to compare against at the
    // end.
    MessageBoxService* qt = &MessageBoxes();
    {
        ScriptedMessageBoxes outer;
        {
            ScriptedMessageBoxes inner;
            ShowWarning(nullptr, "to inner");
            EXPECT_EQ(inner.shown.size(), 1u);
        }
        ShowWarning(nullptr, "to outer");
        EXPECT_EQ(outer.shown.size(), 1u);
    }
    EXPECT_EQ(&MessageBoxes(), qt);
}

// The real QMessageBox service, answered by a timer that presses the button asked for.
TEST(ShellMessageBoxes, QtBoxReportsThePressedButton) {
    struct Case {
        MsgButtons buttons;
        QMessageBox::StandardButton press;
        MsgResult expected;
    } cases[] = {
        {MsgButtons::YesNo, QMessageBox::Yes, MsgResult::Yes},
        {MsgButtons::YesNo, QMessageBox::No, MsgResult::No},
        {MsgButtons::Ok, QMessageBox::Ok, MsgResult::Ok},
    };
    for (const Case& c : cases) {
        QString title;
        QString text;
        // ShowMessageBox blocks in the box's own loop, so this zero-delay timer fires while the
        // box is up; it records the visible box's title and text and presses the requested button.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible()) continue;
                title = box->windowTitle();
                text = box->text();
                box->button(c.press)->click();
            }
        });
        EXPECT_EQ(ShowMessageBox(nullptr, MsgIcon::Warning, "Warning", "<b>x</b>", c.buttons),
                  c.expected);
        EXPECT_EQ(title, "Warning");
        // The text reaches the box unchanged, markup included.
        EXPECT_EQ(text, "<b>x</b>");
    }
}

// The string holds pairs of label and pattern separated by "|"; each pair becomes "label
// (patterns)" with ";" turned into spaces. A label that already ends in its pattern is not given
// it twice, and an empty string gives no filters.
TEST(ShellFileDialogs, FiltersBecomeQtNameFiltersInOrder) {
    EXPECT_EQ(
        QtNameFilters("ravadE Single Sound|*.qss|MIDI File|*.mid|SysEx File (*.syx)|*.syx"),
        (QStringList{"ravadE Single Sound (*.qss)", "MIDI File (*.mid)", "SysEx File (*.syx)"}));
    EXPECT_EQ(QtNameFilters("ravadE All|*.mqa"), QStringList{"ravadE All (*.mqa)"});
    EXPECT_EQ(QtNameFilters("Both|*.a;*.b"), QStringList{"Both (*.a *.b)"});
    EXPECT_TRUE(QtNameFilters("").isEmpty());
}

TEST(ShellFileDialogs, DialogKeepsChoiceAndReportsFilterPosition) {
    ScriptedFileDialogs files;
    files.answers = {FileAnswer::Choose("/tmp/a.mid", 2), FileAnswer::Cancel()};
    // The chosen file is a .mid and the MIDI File filter is second in the list, so filter
    // positions count from 1.
    FileDialog od(FileDialogKind::Open, "S|*.qss|MIDI File|*.mid|SysEx File (*.syx)|*.syx", "qss");
    ASSERT_TRUE(od.Execute(nullptr));
    EXPECT_EQ(od.FileName(), "/tmp/a.mid");
    EXPECT_EQ(od.FilterIndex(), 2);

    // A cancelled dialog changes nothing; the next showing starts from the last choice.
    EXPECT_FALSE(od.Execute(nullptr));
    EXPECT_EQ(od.FileName(), "/tmp/a.mid");
    EXPECT_EQ(od.FilterIndex(), 2);
    ASSERT_EQ(files.shown.size(), 2u);
    EXPECT_EQ(files.shown[0].kind, FileDialogKind::Open);
    // The first showing starts at the first filter with the given default extension.
    EXPECT_EQ(files.shown[0].filterIndex, 1);
    EXPECT_EQ(files.shown[0].defaultExt, "qss");
    EXPECT_EQ(files.shown[1].fileName, "/tmp/a.mid");
    EXPECT_EQ(files.shown[1].filterIndex, 2);
}

TEST(ShellFileDialogs, SaveDialogIsShownWithTheProposedName) {
    ScriptedFileDialogs files;
    FileDialog sd(FileDialogKind::Save, "ravadE Single Sound|*.qss", "qss");
    // Trailing spaces in the proposed name reach the dialog unchanged.
    sd.SetFileName("Init Voice      ");
    EXPECT_FALSE(sd.Execute(nullptr));  // empty script: cancelled
    ASSERT_EQ(files.shown.size(), 1u);
    EXPECT_EQ(files.shown[0].kind, FileDialogKind::Save);
    EXPECT_EQ(files.shown[0].fileName, "Init Voice      ");
}

// Counts show events so the test can check that every ExecModal call really showed the dialog.
class CountingDialog : public QDialog {
public:
    int shows = 0;

protected:
    void showEvent(QShowEvent* e) override {
        ++shows;
        QDialog::showEvent(e);
    }
};

TEST(ShellModal, HandlerDrivesTheShownDialogAndItsEndIsTheResult) {
    ScriptedModal modals;
    CountingDialog dlg;
    auto* ok = new QPushButton("OK", &dlg);
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    bool sawVisible = false;
    // The handler runs while the dialog is already visible, and clicking OK ends it through
    // accept().
    modals.handlers.push_back([&](QDialog& d) {
        sawVisible = d.isVisible();
        ok->click();
    });
    // A custom result passed to done() comes back from ExecModal unchanged.
    modals.handlers.push_back([](QDialog& d) { d.done(7); });
    // A null handler ends the dialog without a choice, which gives Rejected.
    modals.handlers.push_back(nullptr);  // closed without a choice

    EXPECT_EQ(ExecModal(dlg), QDialog::Accepted);
    EXPECT_TRUE(sawVisible);
    EXPECT_EQ(ExecModal(dlg), 7);
    EXPECT_EQ(ExecModal(dlg), QDialog::Rejected);
    EXPECT_EQ(ExecModal(dlg), QDialog::Rejected);  // empty script
    EXPECT_FALSE(dlg.isVisible());
    // All four calls showed the dialog, including the null-handler and empty-script ones.
    EXPECT_EQ(dlg.shows, 4);
    ASSERT_EQ(modals.shown.size(), 4u);
    EXPECT_EQ(modals.shown[0], "QDialog");  // CountingDialog has no meta object of its own
}

// Without a double the real service runs the dialog in its own local loop; the zero-delay timer
// fires inside it and done(3) ends it with 3.
TEST(ShellModal, QtServiceRunsALocalLoop) {
    QDialog dlg;
    QTimer::singleShot(0, &dlg, [&] { dlg.done(3); });
    EXPECT_EQ(ExecModal(dlg), 3);
}

// While the double is alive it takes the text and counts writes; once it is destroyed, writes go
// to the system clipboard.
TEST(ShellClipboard, DoubleKeepsTextAndSystemClipboardGetsIt) {
    {
        ScriptedClipboard clip;
        SetClipboardText("A001\tInit Voice\tMisc\r\n");
        EXPECT_EQ(clip.text, "A001\tInit Voice\tMisc\r\n");
        EXPECT_EQ(ClipboardText(), clip.text);
        EXPECT_EQ(clip.writes, 1);
    }
    SetClipboardText("to the system");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "to the system");
    EXPECT_EQ(ClipboardText(), "to the system");
}

// The rows travel under a private MIME type, not as text, together with the object they were
// dragged from.
TEST(ShellDragPayload, RowsTravelUnderPrivateTypeNamingTheirSource) {
    QObject list;
    std::unique_ptr<QMimeData> data(MakeProgramRowsPayload(&list, {3, 5}));
    EXPECT_TRUE(IsProgramRowsPayload(data.get()));
    EXPECT_FALSE(data->hasText());
    EXPECT_EQ(ProgramRowsSource(data.get()), &list);
    EXPECT_EQ(ProgramRowsOf(data.get()), (QList<int>{3, 5}));
    EXPECT_TRUE(data->formats().contains(ProgramRowsMimeType));
}

// Null data, text-only data and malformed bytes under the private type are all rejected alike: no
// payload, no source, no rows.
TEST(ShellDragPayload, ForeignDataIsNoPayload) {
    QMimeData text;
    text.setText("A001");
    QMimeData garbage;
    garbage.setData(ProgramRowsMimeType, "xy");
    for (const QMimeData* d :
         {static_cast<const QMimeData*>(nullptr), static_cast<const QMimeData*>(&text),
          static_cast<const QMimeData*>(&garbage)}) {
        EXPECT_FALSE(IsProgramRowsPayload(d));
        EXPECT_EQ(ProgramRowsSource(d), nullptr);
        EXPECT_TRUE(ProgramRowsOf(d).isEmpty());
    }
}

TEST(ShellDragPayload, PayloadOfAnotherProcessNamesNoSource) {
    QObject list;
    std::unique_ptr<QMimeData> mine(MakeProgramRowsPayload(&list));
    // Same layout, other process id: pointers from there mean nothing here.
    QByteArray bytes = mine->data(ProgramRowsMimeType);
    // The stream writes over the leading qint64 of the payload, which the test treats as the
    // process id, and leaves the rest in place.
    QDataStream patch(&bytes, QIODevice::ReadWrite);
    patch << qint64(QCoreApplication::applicationPid() + 1);
    QMimeData foreign;
    foreign.setData(ProgramRowsMimeType, bytes);
    EXPECT_TRUE(IsProgramRowsPayload(&foreign));
    // The data is still recognised as a payload, but a different process id means no source object
    // is given.
    EXPECT_EQ(ProgramRowsSource(&foreign), nullptr);
}

// Guarded reports an exception and returns: a std::exception shows its what() text and any other
// type shows empty text, in an Error box with only an Ok button.
TEST(ShellExceptionReport, GuardedShowsTheMessageAndGoesOn) {
    ScriptedMessageBoxes boxes;
    bool after = false;
    Guarded([] { throw std::runtime_error("port is busy"); });
    Guarded([] { throw 42; });
    Guarded([&] { after = true; });
    EXPECT_TRUE(after);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "port is busy");
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Error);
    EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(boxes.shown[1].text, "");  // no known type: an empty message
}

// Each throw is caught by Guarded inside the slot, so both clicks report and nothing reaches the
// event machinery.
TEST(ShellExceptionReport, SlotThatThrowsInsideGuardedLeavesTheLoopRunning) {
    ScriptedMessageBoxes boxes;
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, &button,
                     [] { Guarded([] { throw std::logic_error("bad index"); }); });
    button.click();
    button.click();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, "bad index");
    // The event loop still runs.
    bool ran = false;
    // A zero-delay timer run by processEvents shows that the loop still dispatches after the
    // reports.
    QTimer::singleShot(0, [&] { ran = true; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

// The report's title is the application's display name.
TEST(ShellExceptionReport, TitleIsTheApplicationTitle) {
    ScriptedMessageBoxes boxes;
    const QString before = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName("Tolvar PC Editor");
    ShowException(std::runtime_error("x"));
    // The old name is restored before the checks, so a failure cannot leak the name into later
    // tests.
    QGuiApplication::setApplicationDisplayName(before);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Tolvar PC Editor");
}
