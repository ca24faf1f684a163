#pragma once
// The main window's transfer commands: the requests and dumps of the edit buffer, the globals
// and program ranges, Get All, Set All with its timer, the button states that follow from them
// and from the connection (midi/MidiConnection.h, which Connect and Disconnect go to), and the
// sound test chords. A command that sends counts as done once its messages were delivered, and
// reports its own failure.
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
    };

    // Makes the Set All timer "Timer1", a child of window, which parents the dialogs and boxes.
    // The port lists and the connection's state go through midiConnection when there is one.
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
    // The MIDI system the ports were on went away: as Disconnect, and says so.
    void MidiSystemWentAway();
    // The ticket the next message sent will get.
    std::uint64_t NextTicket() const;
    // done(error) once the messages sent from ticket first on were delivered (error empty) or
    // not; at once when none was sent.
    void AwaitDelivery(std::uint64_t first, std::function<void(const QString& error)> done);
    // A command's messages were not all delivered: it says so.
    void ReportUndelivered(const QString& error);

    QWidget* window;
    QTimer* timer;
    Controls c;
    WindowHooks hooks;
    bool programsMoved = false;
    bool sendingAll = false;
    // The ticket of the Set All under way's first message. Each run has its number, so that an
    // answer for a run that ended is ignored.
    std::uint64_t setAllFirst = 1;
    int setAllRun = 0;
    // What programsMoved was before the Get All under way, for when it is given up.
    bool programsMovedBeforeGetAll = false;
};

}  // namespace tolvar_midi
