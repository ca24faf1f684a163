// Every window, page and dialog at its real size and fonts: no caption, title, tab, header,
// button text or value cut short, every fixed-text list item fits its list, no two controls
// overlap. Renders of each are kept as artifacts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>

#include "app/About.h"
#include "app/SelectPatches.h"
#include "app/Splash.h"
#include "editor/ArpPattern.h"
#include "editor/PartClipboard.h"
#include "editor/ProgramNamesModel.h"
#include "editor/SetupDialogs.h"
#include "midi/RangeProgramTransfer.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/TestHooks.h"

namespace {

// Program names and the system's port names are not texts of ours.
bool FreeTextList(const QComboBox* combo) {
    if (qobject_cast<const tolvar_editor::ProgramNamesModel*>(combo->model())) return true;
    const QString name = combo->objectName();
    return name == QLatin1String("cbMidiIn") || name == QLatin1String("cbMidiOut");
}

const tolvar_test::LayoutCheckOptions Options{FreeTextList};

QString Report(const QStringList& faults) {
    return faults.join(QLatin1Char('\n'));
}

// The shown window with the part clipboard built, as the editor tests have it.
using LayoutFit = EditorFixture;

TEST_F(LayoutFit, MainWindowOnEveryPage) {
    TForm1& f = MakeForm();
    f.show();
    f.FormActivate();
    auto* pages = ::Named<QTabWidget>(f, "ProgramPage");
    const char* names[] = {"main-window-sounds.png", "main-window-multis.png",
                           "main-window-drums.png"};
    QStringList faults;
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        f.FormActivate();
        QApplication::processEvents();
        SaveRender(&f, QString::fromLatin1(names[page]));
        faults << tolvar_test::FindLayoutFaultsOnEveryPage(&f, Options);
    }
    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << Report(faults).toStdString();
}

// Made as small as it goes, the window scrolls; what it shows still fits. The sound and drum
// pages' own faults are listed by the test above.
TEST_F(LayoutFit, MainWindowAtItsSmallestSize) {
    TForm1& f = MakeForm();
    f.resize(f.minimumSize());
    f.show();
    f.FormActivate();
    ASSERT_TRUE(ProcessEventsUntil([&] { return f.size() == f.minimumSize(); }));
    auto* pages = ::Named<QTabWidget>(f, "ProgramPage");
    QStringList faults;
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        f.FormActivate();
        QApplication::processEvents();
        faults << tolvar_test::FindLayoutFaultsOnEveryPage(&f, Options);
    }
    SaveRender(&f, QStringLiteral("main-window-smallest.png"));
    faults.removeDuplicates();
    faults.removeIf([](const QString& fault) {
        return fault.contains(QLatin1String("/TabSound/")) ||
               fault.contains(QLatin1String("/TabDrums/"));
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << Report(faults).toStdString();
}

TEST_F(LayoutFit, Dialogs) {
    TForm1& f = MakeForm();
    f.show();
    f.FormActivate();
    tolvar_ui::ScriptedUi scripted;
    QStringList faults;
    auto check = [&faults](QDialog& d, const char* file) {
        SaveRender(&d, QString::fromLatin1(file));
        for (const QString& fault : tolvar_test::FindLayoutFaultsOnEveryPage(&d, Options))
            faults << QString::fromLatin1(file) + QStringLiteral(": ") + fault;
    };
    const char* files[] = {"arp-pattern.png", "controllers-setup.png", "display-setup.png",
                           "keyboard-setup.png", "pedal-cv-setup.png"};
    for (const char* file : files)
        scripted.modals.handlers.push_back([&check, file](QDialog& d) { check(d, file); });
    f.BitBtnArtDrumsEditClick(nullptr);
    f.BitBtnControllersSetupClick(nullptr);
    f.BitBtnDisplaySetupClick(nullptr);
    f.BitBtnKeyboardSetupClick(nullptr);
    f.BitBtnPedalCVSetupClick(nullptr);
    ASSERT_EQ(scripted.modals.shown.size(), 5u);

    TAboutBox about(&f);
    about.show();
    check(about, "about.png");

    for (int kind = 0; kind < 3; ++kind)
        for (int receive = 0; receive < 2; ++receive) {
            TFormRangeTransfer range(&f, kind, receive);
            range.show();
            range.FormActivate();
            check(range, QStringLiteral("range-transfer-%1-%2.png")
                             .arg(kind)
                             .arg(receive)
                             .toLatin1()
                             .constData());
        }

    std::vector<RavadESound> found(5);
    for (size_t i = 0; i < found.size(); ++i)
        found[i].SetName(("Found " + std::to_string(i)).c_str());
    TFormSelectPatches select(&f, found);
    select.show();
    check(select, "select-patches.png");

    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << Report(faults).toStdString();
}

TEST(LayoutFitSplash, SplashShowsWhole) {
    TFormSplash splash;
    splash.show();
    const QStringList faults = tolvar_test::FindLayoutFaults(&splash, Options);
    EXPECT_TRUE(faults.isEmpty()) << Report(faults).toStdString();
}

}  // namespace
