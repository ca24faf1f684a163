/*
 * Drives a stalled bulk receive to an end with one single-shot timer and a small state machine
 * held in file-local globals. Start arms the Waiting phase for SilenceMs, and DumpArrived restarts
 * that wait. When the wait runs out, the queued input is drained first. Then a snapshot of the
 * missing items is taken: if more than MaxRepeats are missing, the receive ends at once; otherwise
 * the items are asked for again one per tick, QueryInterval apart, in the Repeating phase. Items
 * that have arrived in the meantime are skipped. After the last request, a LastWait of SilenceMs
 * ends the receive through EndIncomplete, which leaves the ending to the registered view when
 * there is one.
 */
#include "midi/ReceiveWatch.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <vector>

#include "midi/BulkReceiveState.h"
#include "midi/MidiInCallback.h"
#include "midi/RangeSteps.h"
#include "midi/ReceiveView.h"
#include "model/GlobalData.h"
#include "model/ravadEGlobal.h"
#include "ui/ExceptionReport.h"
#include "ui/ProgramPages.h"

namespace ReceiveWatch {

int SilenceMs = 2000;

namespace {

// Cap on the item names listed in MissingMessage.
constexpr int NamesShown = 10;

enum class Phase { Idle, Waiting, Repeating, LastWait };
Phase phase = Phase::Idle;
std::vector<int> toAsk;
// Index into toAsk of the next item to check; toAsk is the Missing snapshot taken when Waiting
// timed out.
std::size_t nextAsk = 0;

void OnTimeout();

// The timer is made on first use with qApp as its parent. The QPointer goes null if the
// application deletes it, and a new one is made on the next call. Its timeout runs OnTimeout
// inside tolvar_ui::Guarded.
QTimer& Timer() {
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(qApp);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [] { tolvar_ui::Guarded([] { OnTimeout(); }); });
    }
    return *timer;
}

// Reads a fresh Missing list on each call, so a dump that arrived since the snapshot counts as
// received.
bool StillMissing(int item) {
    const std::vector<int> missing = BulkReceiveState::Missing();
    return std::find(missing.begin(), missing.end(), item) != missing.end();
}

void Request(int item) {
    using namespace BulkReceiveState;
    // The global dump is checked first; other items fall into ranges bounded by FirstMultiItem and
    // FirstDrumsItem, and the slot is the offset from the type's first item. For example,
    // FirstMultiItem + 4 asks for multi slot 4.
    if (item == GlobalsItem)
        RequestGlobalDump();
    else if (item < FirstMultiItem)
        tolvar_midi::RequestProgram(PageSounds, item - FirstSoundItem);
    else if (item < FirstDrumsItem)
        tolvar_midi::RequestProgram(PageMultis, item - FirstMultiItem);
    else
        tolvar_midi::RequestProgram(PageDrums, item - FirstDrumsItem);
}

// One request per tick, QueryInterval apart, for what is still missing; then the last wait.
void AskNext() {
    while (nextAsk < toAsk.size() && !StillMissing(toAsk[nextAsk])) ++nextAsk;
    // Every remaining item has arrived, so no request goes out. The last wait still gives late
    // answers SilenceMs to come in.
    if (nextAsk >= toAsk.size()) {
        phase = Phase::LastWait;
        Timer().start(SilenceMs);
        return;
    }
    // With no open output, no request could go out, so the receive ends now instead of waiting out
    // the timer.
    if (!midiOut || !midiOut->isPortOpen()) {
        EndIncomplete();
        return;
    }
    try {
        Request(toAsk[nextAsk++]);
    } catch (const std::exception&) {
        // The request cannot go out: nothing more will come.
        EndIncomplete();
        return;
    }
    // After the last request, the longer SilenceMs wait follows; otherwise the next request comes
    // QueryInterval later.
    const bool last = nextAsk >= toAsk.size();
    phase = last ? Phase::LastWait : Phase::Repeating;
    Timer().start(last ? SilenceMs : QueryInterval);
}

void OnTimeout() {
    // What came in meanwhile is taken into account first.
    if (PendingMidiMessages() != 0) DrainMidiInQueue();
    // Draining may have completed or ended the receive; either way there is nothing left to watch.
    if (!BulkReceiveState::Active) {
        Stop();
        return;
    }
    switch (phase) {
        case Phase::Waiting: {
            toAsk = BulkReceiveState::Missing();
            nextAsk = 0;
            // For example, 25 missing is more than 20 and ends the receive; 20 missing are all
            // asked for again.
            if (static_cast<int>(toAsk.size()) > MaxRepeats) {
                // So many missing means nothing answers (the instrument is off, say).
                EndIncomplete();
                return;
            }
            AskNext();
            return;
        }
        case Phase::Repeating:
            AskNext();
            return;
        case Phase::LastWait:
            EndIncomplete();
            return;
        // A timeout can still fire after Stop; in Idle it does nothing.
        case Phase::Idle:
            return;
    }
}

}  // namespace

// Lists the first NamesShown missing items. Twelve missing show ten names followed by ", ...",
// while three show all three followed by ".".
QString MissingMessage(EndReason reason) {
    const std::vector<int> missing = BulkReceiveState::Missing();
    QStringList names;
    for (std::size_t i = 0; i < missing.size() && i < NamesShown; ++i)
        names << QString::fromStdString(BulkReceiveState::ItemName(missing[i]));
    const QString list =
        names.join(", ") + (missing.size() > static_cast<std::size_t>(NamesShown) ? ", ..." : ".");
    // SystemGone uses the same wording as GaveUp; only Disconnected is phrased differently.
    const char* form = reason == EndReason::Disconnected
                           ? "%1 was stopped by Disconnect; %2 of %3 dumps are missing: %4"
                           : "%1 ended with %2 of %3 dumps missing: %4";
    QString message = QString(form)
                          .arg(BulkReceiveState::Kind == GetAll ? "Get All" : "Get Programs")
                          .arg(missing.size())
                          .arg(BulkReceiveState::Total)
                          .arg(list);
    // Not one answer points at the connection rather than at lost messages.
    const bool nothingCame =
        !missing.empty() && static_cast<int>(missing.size()) == BulkReceiveState::Total;
    // The hint is added only when the receive gave up and the missing count equals Total, and
    // Total is not zero.
    if (reason == EndReason::GaveUp && nothingCame)
        message += " The instrument did not answer: check the MIDI ports and the device ID.";
    return message;
}

void Start() {
    toAsk.clear();
    nextAsk = 0;
    // Called with no receive under way, it leaves everything idle and the timer stopped.
    if (!BulkReceiveState::Active) {
        Stop();
        return;
    }
    phase = Phase::Waiting;
    Timer().start(SilenceMs);
}

void DumpArrived() {
    // Only the Waiting phase is restarted. During Repeating, arrivals are noticed by StillMissing
    // when the next tick comes.
    if (phase == Phase::Waiting) Timer().start(SilenceMs);
}

void Stop() {
    phase = Phase::Idle;
    toAsk.clear();
    nextAsk = 0;
    // The timer is only touched while an application object exists, since it is created with qApp
    // as its parent.
    if (qApp) Timer().stop();
}

void EndIncomplete() {
    // With a view registered, only the view is told here. Without one, the bulk receive is given
    // up and the watch stops.
    if (tolvar_midi::ReceiveView* view = tolvar_midi::RegisteredReceiveView()) {
        view->EndReceiveIncomplete();
    } else {
        BulkReceiveState::GiveUp();
        Stop();
    }
}

}  // namespace ReceiveWatch
