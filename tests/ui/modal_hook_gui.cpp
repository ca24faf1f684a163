// The handler that runs before a modal window opens: once before each of the program's modal
// windows, whichever service shows it, never for a window opened over another, nor again from
// within itself.
#include <gtest/gtest.h>

#include <QDialog>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/TestHooks.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/ModalDialog.h"

namespace {

using tolvar_ui::ScriptedUi;

// Installs a handler for one test and puts the one before back.
class ScopedBeforeModal {
public:
    explicit ScopedBeforeModal(std::function<void()> handler)
        : previous(tolvar_ui::SetBeforeModalHandler(std::move(handler))) {}
    ~ScopedBeforeModal() { tolvar_ui::SetBeforeModalHandler(std::move(previous)); }
    ScopedBeforeModal(const ScopedBeforeModal&) = delete;
    ScopedBeforeModal& operator=(const ScopedBeforeModal&) = delete;

private:
    std::function<void()> previous;
};

size_t WindowsShown(const ScriptedUi& ui) {
    return ui.boxes.shown.size() + ui.files.shown.size() + ui.modals.shown.size();
}

const struct {
    const char* what;
    std::function<void()> open;
} Windows[] = {
    {"a dialog",
     [] {
         QDialog dialog;
         tolvar_ui::ExecModal(dialog);
     }},
    {"a message box", [] { tolvar_ui::ShowWarning(nullptr, "text"); }},
    {"a question", [] { tolvar_ui::AskWarningYesNo(nullptr, "text"); }},
    {"a file dialog",
     [] {
         tolvar_ui::FileDialog dialog(tolvar_ui::FileDialogKind::Open, "A|*.a", "a");
         dialog.Execute(nullptr);
     }},
};

TEST(BeforeModal, RunsOnceBeforeEachKindOfWindowOpens) {
    for (const auto& w : Windows) {
        SCOPED_TRACE(w.what);
        ScriptedUi ui;
        std::vector<size_t> shownBefore;
        const ScopedBeforeModal handler([&] { shownBefore.push_back(WindowsShown(ui)); });
        w.open();
        EXPECT_EQ(shownBefore, std::vector<size_t>{0});
        EXPECT_EQ(WindowsShown(ui), 1u);
    }
}

TEST(BeforeModal, NotForAWindowOverAnotherNorFromWithinItself) {
    ScriptedUi ui;
    int runs = 0;
    const ScopedBeforeModal handler([&] {
        ++runs;
        // A box the handler opens runs no handler.
        tolvar_ui::ShowError(nullptr, "from the handler");
    });
    ui.modals.handlers.push_back([](QDialog&) {
        for (const auto& w : Windows) w.open();
    });
    QDialog dialog;
    tolvar_ui::ExecModal(dialog);
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(ui.boxes.shown.size(), 3u);
    EXPECT_EQ(ui.boxes.shown[0].text, "from the handler");
    EXPECT_EQ(ui.modals.shown.size(), 2u);
    EXPECT_EQ(ui.files.shown.size(), 1u);

    // Once all are closed, the next window runs it again; also when it failed before.
    ScriptedUi again;
    const ScopedBeforeModal failing([&] {
        ++runs;
        throw std::runtime_error("collect failed");
    });
    tolvar_ui::ShowWarning(nullptr, "next");
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(again.boxes.shown.size(), 1u);
    tolvar_ui::ShowWarning(nullptr, "and the next");
    EXPECT_EQ(runs, 3);
}

}  // namespace
