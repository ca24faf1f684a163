/*
 * Drives the MIDI engine from the UI thread. Each command (List, Open, Close) goes through
 * Engine(). Waiting() notes it, Answered() takes it off, and answerTimer calls NotAnswered() to
 * abandon the engine once the oldest command is older than AnswerTime. Connect first reads the
 * lists, then checks the chosen names, then opens both ports; connectTicket makes the answers of a
 * superseded or abandoned attempt be ignored. The port handles read inOpen, outOpen and the
 * engine's delivery count, and CheckDeliveries polls every 5 ms to finish the WhenDelivered
 * waiters.
 */
#include "midi/MidiConnection.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "model/ravadEGlobal.h"
#include "ui/ExceptionReport.h"
#include "ui/MessageBox.h"

std::unique_ptr<tolvar_midi::MidiConnection> midiConnection;

namespace tolvar_midi {

namespace {

// How often the deliveries a command waits for are looked at.
constexpr int DeliveryCheckMs = 5;

QString NotAvailableText(const char* side, const QString& name) {
    return QStringLiteral("The MIDI %1 port \"%2\" is not available.")
        .arg(QLatin1String(side), name);
}

// The system's names arrive as std::string, so the comparison uses the UTF-8 form of name.
bool Lists(const std::vector<std::string>& names, const QString& name) {
    return std::find(names.begin(), names.end(), name.toStdString()) != names.end();
}

// Reads the port lists again when one of them opens. An empty list does not open: a click or
// a key on it reads them instead.
class ListOpenFilter : public QObject {
public:
    // Parented to the combo box, so the filter goes away with it. Watching the popup view as well
    // lets its Show mark the list opening.
    ListOpenFilter(QComboBox* list, std::function<void()> opened)
        : QObject(list), list(list), opened(std::move(opened)) {
        list->installEventFilter(this);
        list->view()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // An empty combo box shows no popup, so on the box itself only a press while it is empty
        // counts.
        const bool opens = watched != list && event->type() == QEvent::Show;
        const bool triedEmpty =
            watched == list && list->count() == 0 &&
            (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress);
        if (opens || triedEmpty) tolvar_ui::Guarded([this] { opened(); });
        // The event is passed on, not consumed, so the click or key still reaches the combo box.
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox* list;
    std::function<void()> opened;
};

}  // namespace

class ConnectionMidiIn : public MidiInPort {
public:
    explicit ConnectionMidiIn(MidiConnection& connection) : connection(connection) {}
    // The open state lives in the connection, so the handle keeps working across engine
    // replacements.
    bool isPortOpen() const override { return connection.inOpen; }
    // There is one callback for the connection, so setting it through any input handle replaces
    // the earlier one.
    void setCallback(Callback callback) override { connection.inCallback = std::move(callback); }
    void cancelCallback() override { connection.inCallback = nullptr; }

private:
    MidiConnection& connection;
};

class ConnectionMidiOut : public MidiOutPort {
public:
    explicit ConnectionMidiOut(MidiConnection& connection) : connection(connection) {}
    bool isPortOpen() const override { return connection.outOpen; }

    std::uint64_t deliveredThrough() const override {
        // Without an engine nothing is outstanding, so everything handed out counts as delivered.
        if (!connection.engine) return lastTicket();
        // engineBase keeps the count from going back below the tickets handed out before this
        // engine was built. For example, base 10 with the engine at 0 gives 10, and the engine at
        // 12 gives 12.
        return std::max(connection.engine->DeliveredThrough(), connection.engineBase);
    }
    std::string failureIn(std::uint64_t first, std::uint64_t last) const override {
        return connection.engine ? connection.engine->FailureIn(first, last) : std::string();
    }
    bool stalled() const override {
        const std::uint64_t through = deliveredThrough();
        while (!sentAt.empty() && sentAt.front().first <= through) sentAt.pop_front();
        return !sentAt.empty() &&
               std::chrono::steady_clock::now() - sentAt.front().second > AnswerTime;
    }

protected:
    void send(const MidiMsg& message, std::uint64_t ticket) override {
        // Engine() builds an engine when there is none, so a send after an engine was abandoned
        // reaches a new one.
        connection.Engine().Send(message, ticket);
        sentAt.emplace_back(ticket, std::chrono::steady_clock::now());
    }

private:
    MidiConnection& connection;
    mutable std::deque<std::pair<std::uint64_t, std::chrono::steady_clock::time_point>> sentAt;
};

MidiConnection::MidiConnection(MidiEngineFactory makeEngine)
    : makeEngine(std::move(makeEngine)),
      answerTimer(new QTimer(this)),
      deliveryTimer(new QTimer(this)) {
    answerTimer->setObjectName(QStringLiteral("MidiAnswerTimer"));
    answerTimer->setSingleShot(true);
    answerTimer->setTimerType(Qt::PreciseTimer);
    connect(answerTimer, &QTimer::timeout, this, [this] {
        tolvar_ui::Guarded([this] {
            if (waiting.empty()) return;
            // Only the oldest outstanding command decides. If the timer fires before its time is
            // up, it is re-armed for the rest, rounded up to whole milliseconds, so a positive
            // remainder never gives a zero interval.
            const auto due = waiting.front() + AnswerTime;
            const auto now = std::chrono::steady_clock::now();
            if (now >= due) {
                NotAnswered();
                return;
            }
            answerTimer->start(
                static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count()));
        });
    });
    deliveryTimer->setObjectName(QStringLiteral("MidiDeliveryTimer"));
    // Repeats every 5 ms for as long as any waiter is left. CheckDeliveries stops it.
    deliveryTimer->setInterval(DeliveryCheckMs);
    connect(deliveryTimer, &QTimer::timeout, this,
            [this] { tolvar_ui::Guarded([this] { CheckDeliveries(); }); });
}

MidiConnection::~MidiConnection() = default;

std::unique_ptr<MidiInPort> MidiConnection::MakeInputHandle() {
    return std::make_unique<ConnectionMidiIn>(*this);
}

// Only the most recent output handle is remembered. Engine() reads its lastTicket for engineBase.
std::unique_ptr<MidiOutPort> MidiConnection::MakeOutputHandle() {
    auto handle = std::make_unique<ConnectionMidiOut>(*this);
    outHandle = handle.get();
    return handle;
}

void MidiConnection::SetControls(QWidget* newWindow, QComboBox* newIn, QComboBox* newOut,
                                 std::function<void()> changed) {
    window = newWindow;
    inList = newIn;
    outList = newOut;
    stateChanged = std::move(changed);
    for (QComboBox* list : {newIn, newOut}) {
        if (!list) continue;
        // Owned by the list, so it goes away with it.
        new ListOpenFilter(list, [this] { ReadPortLists(); });
        // The user's choice is kept by name, also while the list cannot show it.
        connect(list, &QComboBox::activated, this, [this, list](int index) {
            QString& chosen = list == inList ? chosenIn : chosenOut;
            // activated comes from the user's own choices, so a refill never overwrites the kept
            // name.
            if (index >= 0) chosen = list->itemText(index);
        });
    }
    // If the lists were read before the controls arrived, they are filled at once from the last
    // result.
    if (listsRead) Fill(lastSystem);
}

void MidiConnection::SetOnSystemGone(std::function<void()> onGone) {
    onSystemGone = std::move(onGone);
}

MidiEngine& MidiConnection::Engine() {
    if (!engine) {
        engine = makeEngine();
        // Records the tickets already handed out, so deliveredThrough counts on from there with
        // the new engine.
        engineBase = outHandle ? outHandle->lastTicket() : 0;
        MidiEngineEvents events;
        events.received = [this](const MidiMsg& message) {
            // Messages are passed on, with time 0.0, only while the input counts as open and a
            // callback is set. Anything arriving after Disconnect is dropped.
            if (inOpen && inCallback) inCallback(0.0, message);
        };
        events.systemGone = [this] { OnSystemGone(); };
        engine->SetEvents(std::move(events));
    }
    return *engine;
}

void MidiConnection::Waiting() {
    waiting.push_back(std::chrono::steady_clock::now());
    // A running timer already guards an older command with an earlier deadline, so it is started
    // only when idle.
    if (!answerTimer->isActive()) answerTimer->start(static_cast<int>(AnswerTime.count()));
}

void MidiConnection::Answered() {
    // Answers are taken to come in command order, so the front entry is removed.
    if (!waiting.empty()) waiting.pop_front();
    if (waiting.empty()) {
        answerTimer->stop();
        return;
    }
    const auto left = waiting.front() + AnswerTime - std::chrono::steady_clock::now();
    answerTimer->start(
        std::max(0, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count())));
}

void MidiConnection::NotAnswered() {
    waiting.clear();
    answerTimer->stop();
    // The engine keeps its hung call and whatever it holds; the next command gets a new one.
    engine.reset();
    inOpen = false;
    outOpen = false;
    connecting = false;
    // Moving the ticket on makes any late answer to a Connect of the abandoned engine be ignored.
    ++connectTicket;
    std::list<Waiter> failed;
    // The list is taken out first, so a done callback that calls WhenDelivered adds to a fresh
    // list and not to the one being walked.
    failed.swap(waiters);
    deliveryTimer->stop();
    auto done = std::move(connectDone);
    connectDone = nullptr;
    // The state is settled and reported before any callback or message box runs.
    Changed();
    for (Waiter& waiter : failed) waiter.done(QString::fromLatin1(NotAnsweringText));
    ShowError(QString::fromLatin1(NotAnsweringText));
    if (done) done(false);
}

void MidiConnection::ReadPortLists() {
    // While a Connect is under way it reads them itself; open ports keep their lists.
    if (connecting || inOpen || outOpen) return;
    Waiting();
    Engine().List([this](MidiSystemPorts system) {
        Answered();
        // A Connect that started while this List was out fills the lists itself, so this answer is
        // left unused.
        if (!connecting) Fill(system);
    });
}

void MidiConnection::Fill(const MidiSystemPorts& system) {
    // Kept so that a later SetControls can fill lists that arrive after the answer.
    lastSystem = system;
    listsRead = true;
    FillList(inList, system.ports.inputs, chosenIn);
    FillList(outList, system.ports.outputs, chosenOut);
    Changed();
}

void MidiConnection::FillList(QComboBox* list, const std::vector<std::string>& names,
                              QString& chosen) {
    // Nothing chosen yet: the first port the system offers.
    if (chosen.isEmpty() && !names.empty()) chosen = QString::fromStdString(names.front());
    if (!list) return;
    QStringList items;
    for (const std::string& name : names) items << QString::fromStdString(name);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) shown << list->itemText(i);
    const QSignalBlocker blocker(list);
    // Items are rebuilt only when the names differ. The signals are blocked so listeners of the
    // box do not take the refill for a change of their own.
    if (shown != items) {
        list->clear();
        list->addItems(items);
    }
    // A chosen name the system no longer lists gives index -1, an empty selection, while chosen
    // keeps the name.
    list->setCurrentIndex(list->findText(chosen));
}

void MidiConnection::Connect(std::function<void(bool connected)> done) {
    // A second Connect while one runs is ignored, and its done is never called.
    if (connecting) return;
    // The boxes' current entries take over from the kept names. An empty box keeps the earlier
    // choice.
    if (inList && inList->currentIndex() >= 0) chosenIn = inList->currentText();
    if (outList && outList->currentIndex() >= 0) chosenOut = outList->currentText();
    connecting = true;
    // Disconnect and NotAnswered move connectTicket on, which makes both answers below be ignored
    // for this attempt.
    const std::uint64_t ticket = ++connectTicket;
    connectDone = std::move(done);
    Changed();
    Waiting();
    Engine().List([this, ticket](MidiSystemPorts system) {
        Answered();
        if (ticket != connectTicket) return;
        Fill(system);
        // The checks run in a fixed order: no system, then no ports, then a chosen name that is
        // missing, then a side not chosen. So a missing input with no output chosen reports only
        // the missing input.
        if (!system.systemFound) {
            EndConnect(false);
            ShowInformation(QString::fromLatin1(NoPortsFoundText));
            return;
        }
        const std::vector<std::string>& inputs = system.ports.inputs;
        const std::vector<std::string>& outputs = system.ports.outputs;
        if (inputs.empty() && outputs.empty()) {
            EndConnect(false);
            ShowInformation(QString::fromLatin1(NoPortsOfferedText));
            return;
        }
        QStringList missing;
        if (!chosenIn.isEmpty() && !Lists(inputs, chosenIn))
            missing << NotAvailableText("input", chosenIn);
        if (!chosenOut.isEmpty() && !Lists(outputs, chosenOut))
            missing << NotAvailableText("output", chosenOut);
        if (!missing.isEmpty()) {
            EndConnect(false);
            ShowError(missing.join(QStringLiteral("\n\n")));
            return;
        }
        if (chosenIn.isEmpty() || chosenOut.isEmpty()) {
            EndConnect(false);
            ShowInformation(QString::fromLatin1(chosenIn.isEmpty() && chosenOut.isEmpty()
                                                    ? ChooseBothText
                                                : chosenIn.isEmpty() ? ChooseInputText
                                                                     : ChooseOutputText));
            return;
        }
        Waiting();
        // engine is the one that answered List. A reset in between also moves connectTicket, so
        // this line is not reached then.
        engine->Open(chosenIn.toStdString(), chosenOut.toStdString(),
                     [this, ticket](MidiOpenResult result) {
                         Answered();
                         if (ticket == connectTicket) Opened(result);
                     });
    });
}

void MidiConnection::Opened(const MidiOpenResult& result) {
    if (result.inOpen && result.outOpen) {
        inOpen = true;
        outOpen = true;
        EndConnect(true);
        return;
    }
    // Both or none: a side that opened is closed again.
    QStringList failures;
    if (!result.inOpen)
        failures << QString::fromStdString(result.inError.empty() ? InputOpenFailedText
                                                                  : result.inError);
    if (!result.outOpen)
        failures << QString::fromStdString(result.outError.empty() ? OutputOpenFailedText
                                                                   : result.outError);
    // A half-open result is closed again; the Close is a command that is waited for like any
    // other. Each side that failed is reported, with the fallback text when the engine gave none.
    if (result.inOpen || result.outOpen) {
        Waiting();
        engine->Close([this] { Answered(); });
    }
    EndConnect(false);
    ShowError(failures.join(QStringLiteral("\n\n")));
}

void MidiConnection::EndConnect(bool connected) {
    connecting = false;
    // done is moved out before it runs, so a done that starts a new Connect finds the slot empty.
    auto done = std::move(connectDone);
    connectDone = nullptr;
    Changed();
    if (done) done(connected);
}

// Both ports count as closed at once, without waiting for the Close to be answered. Only an
// existing engine is told, so Disconnect never builds one.
void MidiConnection::Disconnect() {
    ++connectTicket;
    const bool wasConnecting = connecting;
    connecting = false;
    inOpen = false;
    outOpen = false;
    if (engine) {
        Waiting();
        engine->Close([this] { Answered(); });
    }
    auto done = std::move(connectDone);
    connectDone = nullptr;
    Changed();
    // A finished Connect has already cleared connectDone, so done(false) only comes for an attempt
    // this call cut short.
    if (wasConnecting && done) done(false);
}

void MidiConnection::OnSystemGone() {
    // With nothing open the state stays as it is and onSystemGone is not called.
    if (!inOpen && !outOpen) return;
    inOpen = false;
    outOpen = false;
    Changed();
    if (onSystemGone) onSystemGone();
}

void MidiConnection::WhenDelivered(std::uint64_t first, std::uint64_t last,
                                   std::function<void(const QString&)> done) {
    waiters.push_back(
        {first, last, std::chrono::steady_clock::now() + AnswerTime, std::move(done)});
    // Looked at once the command that asked has returned, never inside it.
    if (!deliveryTimer->isActive()) deliveryTimer->start();
}

void MidiConnection::CheckDeliveries() {
    std::vector<std::pair<Waiter, QString>> finished;
    bool discard = false;
    const auto now = std::chrono::steady_clock::now();
    for (auto it = waiters.begin(); it != waiters.end();) {
        QString result;
        bool over = false;
        // Checks go in order: an inverted range or no output handle ends without an error, a
        // refusal beats delivery, and the deadline comes last. For a waiter on [3, 5], delivery
        // through 4 keeps it and delivery through 5 finishes it with an empty error.
        if (it->last < it->first || !midiOut) {
            over = true;
        } else if (const std::string failure = midiOut->failureIn(it->first, it->last);
                   !failure.empty()) {
            result = QString::fromStdString(failure);
            over = true;
        } else if (midiOut->deliveredThrough() >= it->last) {
            over = true;
        } else if (now >= it->deadline) {
            result = QString::fromLatin1(NotAnsweringText);
            discard = true;
            over = true;
        }
        if (over) {
            finished.emplace_back(std::move(*it), result);
            it = waiters.erase(it);
        } else {
            ++it;
        }
    }
    if (waiters.empty()) deliveryTimer->stop();
    // What was not delivered in time is never sent later.
    if (discard && engine) engine->DiscardPending();
    // The callbacks run after the list is settled and the timer stopped, so they may add waiters
    // and restart it.
    for (auto& [waiter, error] : finished) waiter.done(error);
}

bool MidiConnection::Shutdown(std::chrono::milliseconds timeout) {
    // Waiters and awaited answers are dropped without calling anyone back.
    waiters.clear();
    waiting.clear();
    answerTimer->stop();
    deliveryTimer->stop();
    inOpen = false;
    outOpen = false;
    if (!engine) return true;
    const bool done = engine->Shutdown(timeout);
    // The engine is released whether or not it closed within the timeout.
    engine.reset();
    return done;
}

void MidiConnection::Changed() {
    if (stateChanged) stateChanged();
}

void MidiConnection::ShowError(const QString& text) {
    tolvar_ui::ShowError(window, text);
}

void MidiConnection::ShowInformation(const QString& text) {
    tolvar_ui::ShowMessageBox(window, tolvar_ui::MsgIcon::Information,
                              QStringLiteral("Information"), text);
}

}  // namespace tolvar_midi
