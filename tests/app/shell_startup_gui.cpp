// Start-up and shutdown: in process through RunEditor, and the real editor program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <stdexcept>

#include "app/MainForm.h"
#include "app/Splash.h"
#include "app/Startup.h"
#include "midi/MidiPorts.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "tables/Globals.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHooks.h"
#include "ui/VisualStyle.h"

namespace {

// Port objects without ports and the memory image, as the program builds them, for one test.
class StartupFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ownsImage = Sounds == nullptr;
        if (ownsImage) ConstructGlobalData();
        savedIn = std::move(midiIn);
        savedOut = std::move(midiOut);
        midiIn = std::make_unique<NoMidiInPort>();
        midiOut = std::make_unique<NoMidiOutPort>();
    }
    void TearDown() override {
        midiIn = std::move(savedIn);
        midiOut = std::move(savedOut);
        if (ownsImage) DestroyGlobalData();
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    ScopedWorkDir workDir;  // no template files: built-in defaults
    tolvar_ui::ScriptedUi ui;
    bool ownsImage = false;
    std::unique_ptr<MidiInPort> savedIn;
    std::unique_ptr<MidiOutPort> savedOut;
};

bool AnySplash() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TFormSplash*>(w)) return true;
    return false;
}

}  // namespace

TEST_F(StartupFixture, RunsTheMainWindowUntilItClosesAndReturnsZero) {
    SoundSlotNames.clear();
    struct Seen {
        bool shown = false;
        bool splash = true;
        QString title;
        QString appTitle;
        bool isForm1 = false;
        size_t slotNames = 0;
    } seen;
    // Polls until the main window is up (start-up itself lets events through early).
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!Form1 || !Form1->isVisible() || AnySplash()) return;
        poll.stop();
        seen.shown = Form1->isVisible();
        seen.splash = AnySplash();
        seen.title = Form1->windowTitle();
        seen.appTitle = QGuiApplication::applicationDisplayName();
        seen.slotNames = SoundSlotNames.size();
        seen.isForm1 = true;
        Form1->close();
    });
    poll.start(10);
    std::unique_ptr<TForm1> mainWindow;
    EXPECT_EQ(RunEditor(*qApp, mainWindow), 0);

    EXPECT_TRUE(seen.isForm1);
    EXPECT_TRUE(seen.shown);
    EXPECT_FALSE(seen.splash);
    EXPECT_EQ(seen.title, "Tolvar PC Editor");
    EXPECT_EQ(seen.appTitle, "Tolvar PC Editor");
    EXPECT_EQ(seen.slotNames, 400u);  // tables built before the window
    EXPECT_EQ(tolvar_ui::CurrentVisualStyle(), "Aqua Light Slate");
    EXPECT_TRUE(ui.boxes.shown.empty());
    // Handed over for the caller to destroy last.
    ASSERT_NE(mainWindow, nullptr);
    EXPECT_EQ(Form1, mainWindow.get());
    mainWindow.reset();
    EXPECT_EQ(Form1, nullptr);
}

TEST_F(StartupFixture, TablesAreBuiltBeforeTheMainWindowAndTheSplashIsUpMeanwhile) {
    bool splashUp = false;
    size_t slotNames = 0;
    auto create = [&]() -> std::unique_ptr<TForm1> {
        splashUp = AnySplash();
        slotNames = SoundSlotNames.size();
        return CreateMainWindow();
    };
    std::unique_ptr<TForm1> mainWindow = StartMainWindow(*qApp, create);
    EXPECT_TRUE(splashUp);
    EXPECT_EQ(slotNames, 400u);
    EXPECT_FALSE(AnySplash());
    EXPECT_TRUE(mainWindow->isVisible());
    // The main window keeps the plain look; only its border follows the style.
    EXPECT_EQ(mainWindow->palette().color(QPalette::Window),
              mainWindow->style()->standardPalette().color(QPalette::Window));
    EXPECT_NE(QApplication::palette().color(QPalette::Window),
              mainWindow->palette().color(QPalette::Window));
}

// An exception while the main window is built: shown in a box, no loop, no window, 0.
TEST_F(StartupFixture, ExceptionDuringStartUpIsShownAndEndsTheRun) {
    struct Case {
        std::function<void()> raise;
        QString message;
    } cases[] = {
        {[] { throw std::runtime_error("template damaged"); }, "template damaged"},
        {[] { throw 3; }, ""},
    };
    for (const Case& c : cases) {
        ui.boxes.shown.clear();
        bool loopRan = false;
        QTimer probe;
        probe.setSingleShot(true);
        QObject::connect(&probe, &QTimer::timeout, [&] { loopRan = true; });
        auto create = [&]() -> std::unique_ptr<TForm1> {
            probe.start(0);
            c.raise();
            return nullptr;
        };
        std::unique_ptr<TForm1> mainWindow;
        EXPECT_EQ(RunEditor(*qApp, mainWindow, create), 0);
        EXPECT_FALSE(loopRan);
        EXPECT_EQ(mainWindow, nullptr);
        EXPECT_EQ(Form1, nullptr);
        EXPECT_FALSE(AnySplash());
        ASSERT_EQ(ui.boxes.shown.size(), 1u);
        EXPECT_EQ(ui.boxes.shown[0].text, c.message);
        EXPECT_EQ(ui.boxes.shown[0].icon, tolvar_ui::MsgIcon::Error);
    }
}

TEST_F(StartupFixture, AboutButtonOpensAndDestroysTheBoxAndRefreshesTheWindow) {
    InitValueNameTables();
    TForm1 form;
    ui.modals.handlers.push_back([](QDialog& d) { d.accept(); });
    form.BtnAboutClick(&form);
    EXPECT_EQ(ui.modals.shown, std::vector<QString>{"TAboutBox"});
    EXPECT_TRUE(form.findChildren<QDialog*>().isEmpty());
}

#if defined(TOLVAR_EDITOR_PATH) && defined(TOLVAR_AUTOCLOSE_LIB)

namespace {

struct RunResult {
    bool finished = false;
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QString err;
};

RunResult RunEditorProgram(const QString& program, const QStringList& args,
                           const QProcessEnvironment& env, const QString& workDir) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    p.start();
    RunResult r;
    if (!p.waitForStarted(10000)) return r;
    r.finished = p.waitForFinished(90000);
    if (!r.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.exitCode = p.exitCode();
    r.status = p.exitStatus();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// Qt's own complaints about our widgets, objects, layouts or painting.
QStringList QtWarnings(const QString& err) {
    static const char* const markers[] = {
        "QWidget", "QObject::", "QLayout", "QPainter",      "QMetaObject",  "QFont",
        "QPixmap", "Qt:",       "qt.",     "QBackingStore", "QFormBuilder", "QDialog"};
    QStringList found;
    for (const QString& line : err.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("This plugin does not support propagateSizeHints()")))
            continue;
        for (const char* m : markers)
            if (line.contains(QLatin1String(m))) {
                found << line;
                break;
            }
    }
    return found;
}

QProcessEnvironment EditorEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_PRELOAD", TOLVAR_AUTOCLOSE_LIB);
    // With sanitizers the preloaded library would otherwise come before their runtime.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    env.insert("TOLVAR_TEST_CLOSE_AFTER_MS", "300");
    return env;
}

void ExpectCleanRun(const RunResult& r) {
    ASSERT_TRUE(r.finished) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("autoclose: shown 'Tolvar PC Editor' 1368x736"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("autoclose: application title 'Tolvar PC Editor'"));
    EXPECT_TRUE(QtWarnings(r.err).isEmpty()) << QtWarnings(r.err).join('\n').toStdString();
}

}  // namespace

TEST(ShellProgram, StartsShowsTheMainWindowAndExitsCleanlyOffscreen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = EditorEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    ExpectCleanRun(RunEditorProgram(TOLVAR_EDITOR_PATH, {}, env, dir.path()));
}

TEST(ShellProgram, StartsShowsTheMainWindowAndExitsCleanlyUnderXvfb) {
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    if (xvfbRun.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    // Preloaded into the editor only, not into xvfb-run's shell or the X server.
    const QProcessEnvironment editorEnv = EditorEnvironment();
    ExpectCleanRun(RunEditorProgram(
        xvfbRun,
        {"-a", "-s", "-screen 0 1600x1000x24", "env", "LD_PRELOAD=" + editorEnv.value("LD_PRELOAD"),
         "ASAN_OPTIONS=" + editorEnv.value("ASAN_OPTIONS"), "TOLVAR_TEST_CLOSE_AFTER_MS=300",
         TOLVAR_EDITOR_PATH},
        env, dir.path()));
}

#endif
