#pragma once
// The main window's connection and transfer commands: connecting the chosen ports, the
// requests and dumps of the edit buffer, the globals and program ranges, Get All, Set All with
// its timer, the button states that follow from them, and the sound test chords.
//
// The window owns one and hands it the controls it works on and what it needs of the window
// (its page maps and its refresh); it keeps the transfer state, which the window shows as its
// own members. UI thread only.

#include <QString>
#include <cstdint>
#include <functional>

#include "midi/ReceiveWatch.h"
#include "model/ElementDecls.h"

class QComboBox;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QWidget;

namespace tolvar_midi {

class Transfers {
public:
    // The controls, all descendants of the window.
    struct Controls {
        QPushButton* connect = nullptr;
        QPushButton* disconnect = nullptr;
        QComboBox* midiIn = nullptr;
        QComboBox* midiOut = nullptr;
        QSpinBox* deviceId = nullptr;
        QTabWidget* programPage = nullptr;  // its page names the type an edit buffer command moves
        QTreeWidget* programList = nullptr;
        QPushButton* applyChanges = nullptr;
        QProgressBar* progress = nullptr;
        QPushButton* getEditBuffer = nullptr;
        QPushButton* getProgramRange = nullptr;
        QPushButton* getGlobals = nullptr;
        QPushButton* getAll = nullptr;
        QPushButton* setEditBuffer = nullptr;
        QPushButton* setGlobals = nullptr;
        QPushButton* setProgramRange = nullptr;
        QPushButton* setAll = nullptr;
    };
    // What the commands need of the window.
    struct WindowHooks {
        // Collects the controls of a page (PageSounds, ...) into its edit buffer, which it returns.
        std::function<RavadEElement&(int page)> collectEditBuffer;
        // Collects the global controls into the global parameters.
        std::function<void()> collectGlobals;
        // Runs after each of the transfer dialogs closed.
        std::function<void()> refresh;
        // Fills the port lists from the port objects' listing.
        std::function<void()> fillPortLists;
    };

    // Makes the Set All timer "Timer1", a child of window, which parents the dialogs and boxes.
    explicit Transfers(QWidget* window);
    Transfers(const Transfers&) = delete;
    Transfers& operator=(const Transfers&) = delete;

    void SetControls(const Controls& controls, WindowHooks hooks);

    // Moved programs make the PC order differ from the instrument's until Set All sends them.
    bool& ProgramsMoved() { return programsMoved; }
    // A Set All is under way.
    bool& SendingAll() { return sendingAll; }
    QTimer* SetAllTimer() const { return timer; }

    void UpdateControlStates();
    void Connect();
    // Closes the ports; a receive under way ends and says why with reason.
    void Disconnect(ReceiveWatch::EndReason reason = ReceiveWatch::EndReason::Disconnected);
    // Ends the receive under way although dumps are missing, and says which.
    void EndReceiveIncomplete(ReceiveWatch::EndReason reason = ReceiveWatch::EndReason::GaveUp);
    void ClosePorts();
    void GetEditBuffer();
    void GetGlobals();
    void GetAll();
    void SetEditBuffer();
    void SetGlobals();
    // The range dialog, receiving or sending programs of the shown page's type.
    void TransferProgramRange(bool receive);
    void SetAll();
    // One Set All step per tick of the timer, the globals after the last program.
    void SetAllTick();
    void FinishSetAll();
    // The test buttons 1..4: a fixed chord, then random chords of growing spread and pause.
    void PlayTest(int button);

private:
    // Ends a Set All that cannot go on; the PC order still differs from the instrument's.
    void StopSetAll();
    // While connected: asks every half second whether the MIDI system is still there.
    void WatchMidiSystem(bool watch);
    // The MIDI system the ports were on went away: as Disconnect, and says so.
    void MidiSystemWentAway();
    // The port objects lost their system, or never listed a port: Connect builds them anew.
    bool PortObjectsNeedRenewal() const;
    // Builds the port objects anew and fills the lists again, keeping the chosen names, then
    // opens the chosen ports.
    void RenewPortObjects();
    // Opens the ports the lists name, and reports in one box what failed.
    void OpenChosenPorts();
    // Runs job where the port objects' calls may run: at once when they cannot block, else on
    // the MIDI thread, then done on the UI thread. When the MIDI system does not answer in
    // time the window says so and goes on; done never runs then, and discard runs instead
    // should the job ever end.
    void RunPortJob(std::function<void()> job, std::function<void()> done,
                    std::function<void()> discard);
    void PortJobNotAnswered();

    QWidget* window;
    QTimer* timer;
    QTimer* systemWatch = nullptr;  // "MidiSystemWatch", made at the first connection
    QTimer* answerTimer;            // "MidiAnswerTimer": how long a port job may take
    bool portJob = false;           // a port job runs on the MIDI thread
    std::uint64_t portJobTicket = 0;
    // The ports last chosen, by name, for when the lists are filled again.
    QString chosenInName;
    QString chosenOutName;
    Controls c;
    WindowHooks hooks;
    bool programsMoved = false;
    bool sendingAll = false;
    // What programsMoved was before the Get All under way, for when it is given up.
    bool programsMovedBeforeGetAll = false;
};

}  // namespace tolvar_midi
