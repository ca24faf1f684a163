#pragma once
// The program's start-up and shutdown, apart from the entry function so tests and
// benchmarks can drive the steps.

#include <functional>
#include <memory>

class QApplication;
class TForm1;

// Process-wide settings made before anything else: a write past the file-size limit
// (ulimit -f) fails like any other write instead of ending the program.
void SetUpProcess();

// The program-wide objects, in their order: the part clipboard of the multi strips, the port
// objects, the global parameter block's
// defaults and the memory image with its templates (read from the working directory). The
// value-name tables start empty.
void ConstructProgramObjects();
// The tables, the memory image, the port objects, then the part clipboard.
void DestroyProgramObjects();

using MainWindowFactory = std::function<std::unique_ptr<TForm1>()>;
std::unique_ptr<TForm1> CreateMainWindow();

// Start-up up to the running main window: splash shown, value-name tables built, visual style
// and application title set, main window created, shown and refreshed, splash removed.
// Anything a step throws goes through to the caller, with the splash gone.
std::unique_ptr<TForm1> StartMainWindow(QApplication& app,
                                        const MainWindowFactory& create = CreateMainWindow);

// StartMainWindow and the message loop until the main window closes. An exception out of
// them is shown with the standard report and ends start-up. The main window is handed to the
// caller, which destroys it last. Returns 0 in every case.
int RunEditor(QApplication& app, std::unique_ptr<TForm1>& mainWindow,
              const MainWindowFactory& create = CreateMainWindow);

// The entry function's work: application object, program-wide objects, RunEditor, and the
// shutdown order. Returns 0.
int RunApplication(int argc, char** argv);
