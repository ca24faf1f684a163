#include "app/Startup.h"

#include <fontconfig/fontconfig.h>
#include <signal.h>

#include <QApplication>
#include <QEventLoop>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/Artwork.h"
#include "app/MainForm.h"
#include "app/Splash.h"
#include "editor/PartClipboard.h"
#include "midi/ProgramMidi.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "tables/Globals.h"
#include "ui/ExceptionReport.h"
#include "ui/VisualStyle.h"
#include "ui/WheelGuard.h"

namespace {

// How long the exit waits for the MIDI engine to let the library go.
constexpr std::chrono::milliseconds MidiExitWait{1000};

}  // namespace

void SetUpProcess() {
    // By default SIGXFSZ ends the process, unsaved edits and all; ignored, the write returns
    // EFBIG and the save reports its failure.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

void ConstructProgramObjects() {
    // Destroyed after the tables, the memory image and the port objects, so built before them.
    ConstructPartClipboard();
    // The MIDI system can take tens of milliseconds to answer; the window does not wait for
    // it, and its port lists fill once the ports are known.
    ConstructMidiConnection();
    InitGlobalParams();
    ConstructGlobalData();
    ConstructValueNameTables();
}

void DestroyProgramObjects() {
    DestroyValueNameTables();
    DestroyGlobalData();
    DestroyMidiConnection();
    DestroyPartClipboard();
}

std::unique_ptr<TForm1> CreateMainWindow() {
    return std::make_unique<TForm1>(nullptr);
}

std::unique_ptr<TForm1> StartMainWindow(QApplication& app, const MainWindowFactory& create) {
    // A top-level window of its own, not the main window: closing it must not end the run.
    auto splash = std::make_unique<TFormSplash>(nullptr);
    splash->setAttribute(Qt::WA_QuitOnClose, false);
    splash->show();
    splash->repaint();
    // Lets the window system map and expose it before the long steps below.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // The main window's construction fills its lists from these tables.
    InitValueNameTables();

    // The application object is complete already; what remains is its look and title.
    tolvar_ui::ApplyVisualStyle(app, QString::fromLatin1(tolvar_ui::AquaLightSlate));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tolvar PC Editor"));
    QGuiApplication::setWindowIcon(ProgramWindowIcon());

    std::unique_ptr<TForm1> mainWindow;
    try {
        mainWindow = create();
    } catch (...) {
        // A constructor that failed may have published itself already.
        Form1 = nullptr;
        throw;
    }
    // Only the window's border follows the style.
    tolvar_ui::KeepPlainLook(mainWindow.get());
    mainWindow->show();
    mainWindow->FormActivate();

    splash->hide();
    splash->close();
    splash.reset();
    return mainWindow;
}

int RunEditor(QApplication& app, std::unique_ptr<TForm1>& mainWindow,
              const MainWindowFactory& create) {
    try {
        mainWindow = StartMainWindow(app, create);
        app.exec();
    } catch (const std::exception& e) {
        tolvar_ui::ShowException(e);
    } catch (...) {
        tolvar_ui::ShowUnknownException();
    }
    return 0;
}

int RunApplication(int argc, char** argv) {
    SetUpProcess();
    // Reading the font configuration takes several milliseconds; it is read while the
    // application connects to the display, before anything lays out text.
    struct FontConfigReader {
        std::thread reader{[] { FcInit(); }};
        ~FontConfigReader() { reader.join(); }
    };
    auto fontConfig = std::make_unique<FontConfigReader>();
    tolvar_ui::TolvarApplication app(argc, argv);
    fontConfig.reset();
    tolvar_ui::InstallWheelGuard(app);
    std::unique_ptr<TForm1> mainWindow;
    try {
        ConstructProgramObjects();
        RunEditor(app, mainWindow);
    } catch (const std::exception& e) {
        tolvar_ui::ShowException(e);
    } catch (...) {
        tolvar_ui::ShowUnknownException();
    }
    // Before anything goes: a MIDI engine inside a library call that hangs (a stopped server)
    // would run on under the exit handlers, and the library's own may wait for it.
    if (!ShutDownMidi(MidiExitWait)) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    // The tables, the memory image and the port objects here; the main window, which uses
    // none of them, last.
    DestroyProgramObjects();
    mainWindow.reset();
    Form1 = nullptr;
    return 0;
}
