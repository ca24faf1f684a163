// Start-up and shutdown: in process through RunEditor, and the real editor program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "app/MainForm.h"
#include "app/Splash.h"
#include "app/Startup.h"
#include "model/GlobalData.h"
#include "model/ProgramFiles.h"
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

// screen: the room of the screen the editor shows on.
void ExpectCleanRun(const RunResult& r, const QSize& screen) {
    ASSERT_TRUE(r.finished) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // At its content's size where the screen has room, never smaller than a laptop's room.
    const QRegularExpressionMatch shown =
        QRegularExpression(QStringLiteral("autoclose: shown 'Tolvar PC Editor' (\\d+)x(\\d+)"))
            .match(r.out);
    ASSERT_TRUE(shown.hasMatch()) << r.out.toStdString();
    const QSize size(shown.captured(1).toInt(), shown.captured(2).toInt());
    EXPECT_GE(size.width(), 1280) << r.out.toStdString();
    EXPECT_GE(size.height(), 680) << r.out.toStdString();
    EXPECT_LT(size.width(), screen.width()) << r.out.toStdString();
    EXPECT_LT(size.height(), screen.height()) << r.out.toStdString();
    if (screen.width() >= 1920) {
        EXPECT_GT(size.width(), 1600) << r.out.toStdString();
    }
    EXPECT_TRUE(r.out.contains("autoclose: application title 'Tolvar PC Editor'"));
    EXPECT_TRUE(QtWarnings(r.err).isEmpty()) << QtWarnings(r.err).join('\n').toStdString();
}

}  // namespace

TEST(ShellProgram, StartsShowsTheMainWindowAndExitsCleanlyOffscreen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = EditorEnvironment();
    // A full-HD screen: the window opens at its own size where the screen has room for it.
    QFile screens(dir.filePath(QStringLiteral("screens.json")));
    ASSERT_TRUE(screens.open(QIODevice::WriteOnly));
    screens.write(R"({"screens": [{"name": "Offscreen", "x": 0, "y": 0, "width": 1920,
        "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screens.close();
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName());
    ExpectCleanRun(RunEditorProgram(TOLVAR_EDITOR_PATH, {}, env, dir.path()), QSize(1920, 1080));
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
    ExpectCleanRun(RunEditorProgram(xvfbRun,
                                    {"-a", "-s", "-screen 0 1600x1000x24", "env",
                                     "LD_PRELOAD=" + editorEnv.value("LD_PRELOAD"),
                                     "ASAN_OPTIONS=" + editorEnv.value("ASAN_OPTIONS"),
                                     "TOLVAR_TEST_CLOSE_AFTER_MS=300", TOLVAR_EDITOR_PATH},
                                    env, dir.path()),
                   QSize(1600, 1000));
}

// Without a JACK server or an ALSA sequencer the program says nothing on the terminal, shows
// empty port lists, and keeps the libraries' messages for who asks for them.
TEST(ShellProgram, StartsQuietlyWithoutAMidiSystem) {
    if (std::filesystem::exists("/dev/snd/seq")) GTEST_SKIP() << "an ALSA sequencer is present";
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    if (xvfbRun.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
    QTemporaryDir dir;
    QTemporaryDir runtimeDir;
    ASSERT_TRUE(dir.isValid() && runtimeDir.isValid());
    const QProcessEnvironment editorEnv = EditorEnvironment();
    const QString noServer =
        QStringLiteral("tolvar-no-server-%1").arg(QCoreApplication::applicationPid());
    const auto run = [&](const QString& loggingRules) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("XDG_RUNTIME_DIR", runtimeDir.path());
        env.insert("JACK_DEFAULT_SERVER", noServer);
        env.remove("TOLVAR_MIDI_API");
        env.remove("QT_LOGGING_RULES");
        QStringList args{"-a",
                         "-s",
                         "-screen 0 1600x1000x24",
                         "env",
                         "LD_PRELOAD=" + editorEnv.value("LD_PRELOAD"),
                         "ASAN_OPTIONS=" + editorEnv.value("ASAN_OPTIONS"),
                         "TOLVAR_TEST_CLOSE_AFTER_MS=300"};
        if (!loggingRules.isEmpty()) args << "QT_LOGGING_RULES=" + loggingRules;
        args << TOLVAR_EDITOR_PATH;
        return RunEditorProgram(xvfbRun, args, env, dir.path());
    };

    const RunResult quiet = run(QString());
    ExpectCleanRun(quiet, QSize(1600, 1000));
    EXPECT_EQ(quiet.err, QString());
    // The test's own hook is all that speaks.
    for (const QString& line : quiet.out.split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith("autoclose: ")) << line.toStdString();
    EXPECT_TRUE(quiet.out.contains("autoclose: port lists 0 0")) << quiet.out.toStdString();

    const RunResult told = run("tolvar.midi=true");
    ExpectCleanRun(told, QSize(1600, 1000));
    EXPECT_TRUE(told.err.contains("tolvar.midi: JACK: ")) << told.err.toStdString();
    EXPECT_TRUE(told.err.contains("No JACK server is running")) << told.err.toStdString();
    EXPECT_TRUE(told.err.contains("tolvar.midi: ALSA: ")) << told.err.toStdString();
}

#endif

// A save that runs into the file-size limit (ulimit -f), in a child process that sets itself
// up as the program does at start: the write fails, the old file stays, no temporary file is
// left, and the process lives on to tell. Without that set-up the signal ends the child.
namespace {

void SaveBeyondTheFileSizeLimit(bool setUpAsTheProgram) {
    // What the test runner left the signal at must not decide the outcome.
    signal(SIGXFSZ, SIG_DFL);
    if (setUpAsTheProgram) SetUpProcess();
    ScopedWorkDir dir;
    const std::string path = dir.file("all.mqa");
    const std::string old(100, 'o');
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs(old.c_str(), f);
        std::fclose(f);
    }
    struct rlimit small {};
    getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 8192;
    setrlimit(RLIMIT_FSIZE, &small);
    const std::vector<char> big(65536, 'n');
    const bool saved = tolvar_model::SaveFileSafely(path, [&](std::FILE* f) {
        return std::fwrite(big.data(), 1, big.size(), f) == big.size();
    });
    std::string now(200, '\0');
    std::FILE* f = std::fopen(path.c_str(), "rb");
    now.resize(f ? std::fread(now.data(), 1, now.size(), f) : 0);
    if (f) std::fclose(f);
    const auto entries = std::distance(std::filesystem::directory_iterator(dir.path()), {});
    std::fprintf(stderr, "saved %d, old file %s, %d entries\n", int(saved),
                 now == old ? "intact" : "changed", int(entries));
    std::_Exit(!saved && now == old && entries == 1 ? 0 : 1);
}

}  // namespace

TEST(ShellProcess, ASaveBeyondTheFileSizeLimitFailsAndTheProgramLivesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(SaveBeyondTheFileSizeLimit(true), ::testing::ExitedWithCode(0),
                "saved 0, old file intact, 1 entries");
    EXPECT_EXIT(SaveBeyondTheFileSizeLimit(false), ::testing::KilledBySignal(SIGXFSZ), "");
}
