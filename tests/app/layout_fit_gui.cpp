// Every window, page and dialog at its real size and fonts: no caption, title, tab, header,
// button text or value cut short, every fixed-text list item fits its list, no two controls
// overlap. The main window is judged at its initial size, at its smallest and maximised on a
// full-HD screen, with program names of full length: no type below 8 pt, no tab bar that needs
// scroll arrows, no control out of reach, and at full HD no scroll bar. Renders of each are
// kept as artifacts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "app/About.h"
#include "app/SelectPatches.h"
#include "app/Splash.h"
#include "editor/ArpPattern.h"
#include "editor/PartClipboard.h"
#include "editor/ProgramNamesModel.h"
#include "editor/SetupDialogs.h"
#include "midi/RangeProgramTransfer.h"
#include "model/GlobalData.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/TestHooks.h"

namespace {

bool PortList(const QComboBox* combo) {
    const QString name = combo->objectName();
    return name == QLatin1String("cbMidiIn") || name == QLatin1String("cbMidiOut");
}

// Program names and the system's port names are not texts of ours.
bool FreeTextList(const QComboBox* combo) {
    return qobject_cast<const tolvar_editor::ProgramNamesModel*>(combo->model()) || PortList(combo);
}

const tolvar_test::LayoutCheckOptions Options{FreeTextList};

// The main window's rules: every item of every list is measured, the port names too; program
// names show whole, or elided where the window is small.
// On a full-HD screen (maximised or at the size the window opens at) nothing scrolls and every
// name shows whole.
tolvar_test::LayoutCheckOptions WindowOptions(bool fullHd) {
    tolvar_test::LayoutCheckOptions options;
    options.freeTextsWhole = fullHd;
    options.smallestPointSize = 8;
    options.tabsWhole = true;
    options.everyControlInView = true;
    options.noScrollBars = fullHd;
    return options;
}

QString Report(const QStringList& faults) {
    return faults.join(QLatin1Char('\n'));
}

// The shown window with the part clipboard built, as the editor tests have it.
using LayoutFit = EditorFixture;

// Every program takes a name and category of full length in wide letters; the ports have
// names as a MIDI system gives them.
void NameEveryProgramInFull(ScopedMidiDoubles& ports) {
    for (int i = 0; i < InstrumentSounds; ++i) {
        Sounds[i].SetName("Warm String Pad1");
        Sounds[i].SetCategory("Bass");
    }
    for (int i = 0; i < InstrumentDrumMaps; ++i) DrumMaps[i].SetName("Warm String Pad1");
    ports.in().setPortNames({std::string("ravade-sim-in:MIDI In")});
    ports.out().setPortNames({std::string("ravade-sim-out:MIDI Out")});
}

// Clicks every check box the page shows, as a user would: lists that change their items with
// a box (the LFO speeds) show their other items.
void ClickEveryCheckBox(QWidget* page) {
    for (QCheckBox* box : page->findChildren<QCheckBox*>())
        if (box->isVisibleTo(page) && box->isEnabled()) {
            box->ensurePolished();
            QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        }
}

// Each page of the window in turn: its render kept under prefix, the faults of it and of every
// page inside it.
QStringList FaultsOnEveryPage(TForm1& f, const QString& prefix,
                              const tolvar_test::LayoutCheckOptions& options) {
    auto* pages = ::Named<QTabWidget>(f, "ProgramPage");
    const char* names[] = {"sounds", "multis", "drums"};
    QStringList faults;
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        f.FormActivate();
        QApplication::processEvents();
        SaveRender(&f, prefix + QString::fromLatin1(names[page]) + QStringLiteral(".png"));
        faults << tolvar_test::FindLayoutFaultsOnEveryPage(&f, options);
        ClickEveryCheckBox(pages->currentWidget());
        QApplication::processEvents();
        faults << tolvar_test::FindLayoutFaults(&f, options);
    }
    faults.removeDuplicates();
    return faults;
}

// At the size it opens at on a full-HD screen, every page shows whole.
TEST_F(LayoutFit, MainWindowOnEveryPage) {
    NameEveryProgramInFull(ports);
    TForm1& f = MakeForm();
    const QSize initial =
        f.InitialWindowSize(QApplication::primaryScreen()->availableGeometry().size());
    f.show();
    f.FormActivate();
    ASSERT_TRUE(ProcessEventsUntil([&] { return f.size() == initial; }));
    const QStringList faults =
        FaultsOnEveryPage(f, QStringLiteral("main-window-"), WindowOptions(true));
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << Report(faults).toStdString();
}

// Maximised on a full-HD screen, every page shows whole: no scroll bar anywhere.
TEST_F(LayoutFit, MainWindowMaximisedOnFullHd) {
    ASSERT_EQ(QApplication::primaryScreen()->availableGeometry().size(), QSize(1920, 1080));
    NameEveryProgramInFull(ports);
    TForm1& f = MakeForm();
    f.showMaximized();
    f.FormActivate();
    ASSERT_TRUE(ProcessEventsUntil([&] { return f.width() > 1900 && f.height() > 1000; }));
    const QStringList faults =
        FaultsOnEveryPage(f, QStringLiteral("full-hd-"), WindowOptions(true));
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << Report(faults).toStdString();
}

// Made as small as it goes, the window scrolls; what it shows still fits and every control
// can be scrolled into view.
TEST_F(LayoutFit, MainWindowAtItsSmallestSize) {
    NameEveryProgramInFull(ports);
    TForm1& f = MakeForm();
    ASSERT_EQ(f.minimumSize(), QSize(1280, 680));
    f.resize(f.minimumSize());
    f.show();
    f.FormActivate();
    ASSERT_TRUE(ProcessEventsUntil([&] { return f.size() == f.minimumSize(); }));
    const QStringList faults =
        FaultsOnEveryPage(f, QStringLiteral("main-window-smallest-"), WindowOptions(false));
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << Report(faults).toStdString();
}

// Maximised on a 1366 x 768 screen: program names may be elided, nothing else is cut.
TEST_F(LayoutFit, MainWindowMaximisedOnALaptop) {
    NameEveryProgramInFull(ports);
    TForm1& f = MakeForm();
    const QSize client(1366, 745);
    f.resize(client);
    f.show();
    f.FormActivate();
    ASSERT_TRUE(ProcessEventsUntil([&] { return f.size() == client; }));
    const QStringList faults =
        FaultsOnEveryPage(f, QStringLiteral("laptop-"), WindowOptions(false));
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << Report(faults).toStdString();
}

TEST_F(LayoutFit, Dialogs) {
    TForm1& f = MakeForm();
    f.show();
    f.FormActivate();
    tolvar_ui::ScriptedUi scripted;
    QStringList faults;
    auto check = [&faults](QDialog& d, const char* file, bool asOpened = true) {
        SaveRender(&d, QString::fromLatin1(file));
        // Opened at the size its layout asks for.
        if (asOpened && d.size() != d.sizeHint())
            faults << QString::fromLatin1(file) +
                          QStringLiteral(": opened at %1 x %2, its layout asks for %3 x %4")
                              .arg(d.width())
                              .arg(d.height())
                              .arg(d.sizeHint().width())
                              .arg(d.sizeHint().height());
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
    // Made larger, the lists take the room and their first column the width.
    auto* fileList = select.findChild<QTreeWidget*>("lvFilePatches");
    const QSize listBefore = fileList->size();
    const int progBefore = fileList->columnWidth(0);
    select.resize(select.size() + QSize(300, 200));
    ASSERT_TRUE(ProcessEventsUntil([&] { return fileList->size() != listBefore; }));
    EXPECT_GE(fileList->width(), listBefore.width() + 140);
    EXPECT_GE(fileList->height(), listBefore.height() + 190);
    EXPECT_GE(fileList->columnWidth(0), progBefore + 140);
    check(select, "select-patches-larger.png", false);

    faults.removeDuplicates();
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << Report(faults).toStdString();
}

TEST(LayoutFitSplash, SplashShowsWhole) {
    TFormSplash splash;
    splash.show();
    SaveRender(&splash, QStringLiteral("splash.png"));
    EXPECT_EQ(splash.size(), splash.sizeHint());
    const QStringList faults = tolvar_test::FindLayoutFaults(&splash, Options);
    EXPECT_TRUE(faults.isEmpty()) << Report(faults).toStdString();
}

}  // namespace
