#include "midi/MidiPorts.h"

#include <RtMidi.h>
#include <jack/jack.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

#include "midi/MidiLibraryLog.h"
#include "midi/MidiThread.h"
#include "model/ravadEGlobal.h"

namespace {

// Runs a library call, giving its error the port layer's type.
template <class F>
auto Guarded(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const RtMidiError& e) {
        throw MidiPortError(e.getMessage());
    }
}

// Takes a library object's errors through its error callback: warnings are logged, an error
// is kept for the call that caused it to throw. (With a callback set the library no longer
// throws by itself.)
class LibraryErrors {
public:
    static void Report(RtMidiError::Type type, const std::string& message, void* self) {
        auto* errors = static_cast<LibraryErrors*>(self);
        if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) {
            qCInfo(MidiLog, "RtMidi: %s", message.c_str());
            return;
        }
        qCDebug(MidiLog, "RtMidi error: %s", message.c_str());
        std::lock_guard<std::mutex> lock(errors->mutex);
        if (!errors->pending) errors->pending = message;
    }

    // Runs a library call; an error it reports is thrown as the port layer's error.
    template <class F>
    auto Call(F&& f) -> decltype(f()) {
        Take();
        if constexpr (std::is_void_v<decltype(f())>) {
            Guarded(f);
            ThrowPending();
        } else {
            auto result = Guarded(f);
            ThrowPending();
            return result;
        }
    }

private:
    std::optional<std::string> Take() {
        std::lock_guard<std::mutex> lock(mutex);
        std::optional<std::string> message;
        message.swap(pending);
        return message;
    }
    void ThrowPending() {
        if (std::optional<std::string> message = Take()) throw MidiPortError(*message);
    }

    std::mutex mutex;
    std::optional<std::string> pending;
};

constexpr unsigned InputQueueLimit = 1000;
const char* const InputClientName = "RtMidi Input Client";
const char* const OutputClientName = "RtMidi Output Client";

RtMidi::Api ApiByName(const std::string& apiName) {
    const RtMidi::Api api = RtMidi::getCompiledApiByName(apiName);
    if (api == RtMidi::UNSPECIFIED) throw MidiPortError("Unknown MIDI API \"" + apiName + "\".");
    return api;
}

// Builds a library object quietly and routes its later messages through errors.
template <class Library, class... Args>
std::unique_ptr<Library> MakeQuietly(LibraryErrors& errors, Args... args) {
    QuietMidiLibraries quiet;
    std::unique_ptr<Library> made;
    {
        CapturedLibraryOutput captured;
        made = Guarded([&] { return std::make_unique<Library>(args...); });
    }
    made->setErrorCallback(&LibraryErrors::Report, &errors);
    return made;
}

// The error callback of a library object that outlives its wrapper: messages only.
void LogLibraryMessage(RtMidiError::Type, const std::string& message, void*) {
    qCInfo(MidiLog, "RtMidi: %s", message.c_str());
}

// Library objects of a server that went away are destroyed on threads of their own: an
// output's close waits up to a second for a process cycle that never comes, and closing a
// client of a dead server takes a while too. New objects are built only once these are done:
// the JACK library does not take a client closing on one thread while another opens. Never
// destroyed, so the exit never waits for them.
class LateDisposal {
public:
    static LateDisposal& Instance() {
        static auto* disposal = new LateDisposal;
        return *disposal;
    }
    template <class Job>
    void Add(Job job) {
        std::lock_guard<std::mutex> lock(mutex);
        threads.emplace_back([job = std::move(job)]() mutable {
            QuietMidiLibraries quiet;
            job();
        });
    }
    void Wait() {
        std::vector<std::thread> running;
        {
            std::lock_guard<std::mutex> lock(mutex);
            running.swap(threads);
        }
        for (std::thread& thread : running) thread.join();
    }

private:
    LateDisposal() = default;
    std::mutex mutex;
    std::vector<std::thread> threads;
};

const char* const WatchClientName = "Tolvar Server Watch";

// Tells when the JACK server the port objects were built on went away: the library does not
// notice, its clients just fall silent. A client of our own, opened right after the library's,
// is on the same server and hears its shutdown. Not reaching a server counts as gone.
class JackServerWatch {
public:
    JackServerWatch() {
        QuietMidiLibraries quiet;
        client = jack_client_open(WatchClientName, JackNoStartServer, nullptr);
        if (client == nullptr) {
            *gone = true;
            return;
        }
        jack_on_shutdown(client, &JackServerWatch::OnShutdown, gone.get());
        jack_set_process_callback(client, &JackServerWatch::OnProcess, cycles.get());
        if (jack_activate(client) != 0) *gone = true;
    }
    ~JackServerWatch() {
        if (client == nullptr) return;
        if (*gone) {
            // No callback comes after a shutdown; the flag outlives the client anyway.
            LateDisposal::Instance().Add([client = client] { jack_client_close(client); });
        } else {
            QuietMidiLibraries quiet;
            jack_client_close(client);
        }
    }
    JackServerWatch(const JackServerWatch&) = delete;
    JackServerWatch& operator=(const JackServerWatch&) = delete;

    bool Gone() const { return gone->load(); }
    // Outlives the watch: port objects read it from any thread.
    std::shared_ptr<const std::atomic<bool>> GoneFlag() const { return gone; }
    // The server's process cycles so far: a server that stops cycling delivers nothing.
    std::shared_ptr<const std::atomic<std::uint64_t>> Cycles() const { return cycles; }

    // The watch the port objects built now share: the current one while its server lives.
    static std::shared_ptr<JackServerWatch> ForNewClients() {
        static std::mutex mutex;
        static std::weak_ptr<JackServerWatch> current;
        std::lock_guard<std::mutex> lock(mutex);
        std::shared_ptr<JackServerWatch> watch = current.lock();
        if (!watch || watch->Gone()) {
            watch = std::make_shared<JackServerWatch>();
            current = watch;
        }
        return watch;
    }

private:
    // A JACK thread: only the flag.
    static void OnShutdown(void* flag) { static_cast<std::atomic<bool>*>(flag)->store(true); }
    // The server's process thread: only the count.
    static int OnProcess(jack_nframes_t, void* count) {
        static_cast<std::atomic<std::uint64_t>*>(count)->fetch_add(1, std::memory_order_relaxed);
        return 0;
    }

    jack_client_t* client = nullptr;
    std::shared_ptr<std::atomic<bool>> gone = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<std::uint64_t>> cycles =
        std::make_shared<std::atomic<std::uint64_t>>(0);
};

std::shared_ptr<JackServerWatch> WatchFor(RtMidi::Api api) {
    return api == RtMidi::UNIX_JACK ? JackServerWatch::ForNewClients() : nullptr;
}

// Hands a library object of a dead server to the late disposal; nothing of its wrapper is
// used from then on.
template <class Library>
void DisposeLate(std::unique_ptr<Library> library) {
    library->setErrorCallback(&LogLibraryMessage, nullptr);
    LateDisposal::Instance().Add([library = std::move(library)]() mutable { library.reset(); });
}

constexpr const char* SystemGoneMessage = "The MIDI system went away.";

// What the input and the output port object share: one library object with its server
// watch, and the port calls, which forward to the library unless its server went away. Every
// call into the library runs on the MIDI thread the object was built for.
template <class Interface, class Library>
class LibraryPort : public Interface, public ListedMidiPorts, public ThreadBoundMidiPort {
public:
    unsigned getPortCount() override {
        return thread->Call([this] {
            if (systemGone()) return 0u;
            QuietMidiLibraries quiet;
            return errors.Call([this] { return library->getPortCount(); });
        });
    }
    std::string getPortName(unsigned portNumber) override {
        return thread->Call([&] {
            if (systemGone()) throw MidiPortError(SystemGoneMessage);
            QuietMidiLibraries quiet;
            return errors.Call([&] { return library->getPortName(portNumber); });
        });
    }
    void openPort(unsigned portNumber, const std::string& portName) override {
        thread->Call([&] {
            if (systemGone()) throw MidiPortError(SystemGoneMessage);
            errors.Call([&] { library->openPort(portNumber, portName); });
            open = library->isPortOpen();
        });
    }
    // The port counts as closed at once; the library's close follows on the MIDI thread, where
    // it may wait. Once the server is gone, closing lets the library object go at once (the
    // output's own close would wait a second for the server).
    void closePort() override {
        open = false;
        if (thread->OnThread()) {
            Close();
            return;
        }
        thread->Post([this] {
            try {
                Close();
            } catch (const MidiPortError& e) {
                qCInfo(MidiLog, "Closing a MIDI port: %s", e.what());
            }
        });
    }
    // A message sent to a dead server is never taken: the library's buffer fills, and then
    // its send waits for ever.
    bool isPortOpen() const override { return !systemGone() && open.load(); }
    bool systemGone() const override { return released.load() || (watchGone && *watchGone); }
    bool callsMayBlock() const override { return true; }
    std::shared_ptr<MidiThread> Thread() const override { return thread; }

protected:
    // make(errors) builds the library object, its complaints caught by errors.
    template <class Make>
    LibraryPort(RtMidi::Api api, Make&& make)
        : thread(MidiThread::Current()),
          library(thread->Call([&] { return make(errors); })),
          watch(thread->Call([api] { return WatchFor(api); })),
          watchGone(watch ? watch->GoneFlag() : nullptr),
          watchCycles(watch ? watch->Cycles() : nullptr) {}

    // On the MIDI thread: the library object and its watch go, whatever state they are in.
    void TearDown() {
        thread->Call([this] {
            if (systemGone())
                Release();
            else
                library.reset();
            watch.reset();
        });
    }

    // The server is gone: the library object goes to the late disposal, and the watch's
    // client with it, before new objects reach a server again.
    void Release() {
        released = true;
        open = false;
        watch.reset();
        if (!library) return;
        if constexpr (std::is_same_v<Library, RtMidiIn>) library->cancelCallback();
        DisposeLate(std::move(library));
    }

    std::shared_ptr<MidiThread> thread;
    LibraryErrors errors;
    std::unique_ptr<Library> library;
    std::atomic<bool> open{false};

private:
    void Close() {
        if (systemGone()) {
            Release();
            return;
        }
        errors.Call([this] { library->closePort(); });
    }

    std::shared_ptr<JackServerWatch> watch;  // MIDI thread only
    std::shared_ptr<const std::atomic<bool>> watchGone;
    std::atomic<bool> released{false};

protected:
    std::shared_ptr<const std::atomic<std::uint64_t>> watchCycles;  // JACK only
};

class LibraryMidiIn : public LibraryPort<MidiInPort, RtMidiIn> {
public:
    explicit LibraryMidiIn(RtMidi::Api api)
        : LibraryPort(api, [api](LibraryErrors& errors) {
              return MakeQuietly<RtMidiIn>(errors, api, std::string(InputClientName),
                                           InputQueueLimit);
          }) {
        // The library's callback stays installed for the object's life, so its input
        // thread never sees it change; ours is swapped under the lock.
        thread->Call([this] {
            errors.Call([this] { library->setCallback(&LibraryMidiIn::Forward, this); });
        });
    }

    // Stops the input thread before the callback it calls goes away.
    ~LibraryMidiIn() override { TearDown(); }

    void setCallback(Callback cb) override {
        std::lock_guard<std::mutex> lock(callbackMutex);
        callback = std::move(cb);
    }
    void cancelCallback() override {
        std::lock_guard<std::mutex> lock(callbackMutex);
        callback = nullptr;
    }
    void ignoreTypes(bool midiSysex, bool midiTime, bool midiSense) override {
        thread->Call(
            [&] { errors.Call([&] { library->ignoreTypes(midiSysex, midiTime, midiSense); }); });
    }

private:
    // Library input thread: forwards the message and nothing more.
    static void Forward(double timeStamp, std::vector<unsigned char>* message, void* self) {
        auto* port = static_cast<LibraryMidiIn*>(self);
        if (message == nullptr) return;
        std::lock_guard<std::mutex> lock(port->callbackMutex);
        if (port->callback) port->callback(timeStamp, *message);
    }

    std::mutex callbackMutex;
    Callback callback;
};

class LibraryMidiOut : public LibraryPort<MidiOutPort, RtMidiOut> {
public:
    explicit LibraryMidiOut(RtMidi::Api api)
        : LibraryPort(api, [api](LibraryErrors& errors) {
              return MakeQuietly<RtMidiOut>(errors, api, std::string(OutputClientName));
          }) {}

    ~LibraryMidiOut() override { TearDown(); }

    // Messages are not delivered while the library's calls hang, nor while a JACK server has
    // stopped cycling: they wait in the library's buffer then.
    bool stalled() const override {
        return thread->BusyLongerThan(MidiThread::AnswerTime) || ServerStopped();
    }

protected:
    // The message leaves on the MIDI thread; a send that failed there is reported by the next.
    void send(const MidiMsg& message) override {
        if (std::optional<std::string> failed = TakeSendError()) throw MidiPortError(*failed);
        if (thread->OnThread()) {
            SendNow(message);
            return;
        }
        thread->Post([this, message] {
            try {
                SendNow(message);
            } catch (const MidiPortError& e) {
                std::lock_guard<std::mutex> lock(sendErrorMutex);
                if (!sendError) sendError = e.getMessage();
            }
        });
    }

private:
    // True when the server's cycle count has not moved for the answer time, as far as the
    // calls of this function saw it.
    bool ServerStopped() const {
        if (!watchCycles) return false;
        const std::uint64_t cycles = watchCycles->load(std::memory_order_relaxed);
        const MidiThread::Clock::time_point now = MidiThread::Clock::now();
        std::lock_guard<std::mutex> lock(seenMutex);
        if (!seen || cycles != seenCycles) {
            seen = true;
            seenCycles = cycles;
            seenAt = now;
            return false;
        }
        return now - seenAt > MidiThread::AnswerTime;
    }

    void SendNow(const MidiMsg& message) {
        if (!library || systemGone() || !library->isPortOpen()) return;
        errors.Call([&] { library->sendMessage(&message); });
    }
    std::optional<std::string> TakeSendError() {
        std::lock_guard<std::mutex> lock(sendErrorMutex);
        std::optional<std::string> failed;
        failed.swap(sendError);
        return failed;
    }

    std::mutex sendErrorMutex;
    std::optional<std::string> sendError;
    mutable std::mutex seenMutex;
    mutable bool seen = false;
    mutable std::uint64_t seenCycles = 0;
    mutable MidiThread::Clock::time_point seenAt;
};

template <class Port, class Make>
std::unique_ptr<Port> PickForApis(const std::vector<std::string>& apis, Make make) {
    std::vector<std::function<std::unique_ptr<Port>()>> makers;
    for (const std::string& api : apis) makers.push_back([api, &make] { return make(api); });
    return PickMidiPort<Port>(makers);
}

}  // namespace

std::unique_ptr<MidiInPort> MakeLibraryMidiIn(const std::string& apiName) {
    return std::make_unique<LibraryMidiIn>(ApiByName(apiName));
}

std::unique_ptr<MidiOutPort> MakeLibraryMidiOut(const std::string& apiName) {
    return std::make_unique<LibraryMidiOut>(ApiByName(apiName));
}

std::vector<std::string> MidiApisToTry(const std::string& apiName) {
    std::string name = apiName;
    if (name.empty()) {
        const char* env = std::getenv("TOLVAR_MIDI_API");
        if (env != nullptr) name = env;
    }
    std::vector<std::string> names;
    if (name.empty()) {
        std::vector<RtMidi::Api> apis;
        RtMidi::getCompiledApi(apis);
        for (RtMidi::Api api : apis) names.push_back(RtMidi::getApiName(api));
    } else if (RtMidi::getCompiledApiByName(name) != RtMidi::UNSPECIFIED) {
        names.push_back(name);
    }
    return names;
}

namespace {

// How long building new port objects waits for a thread left behind to let its objects go:
// short, so that a library that still hangs leaves Connect its time to answer.
constexpr std::chrono::milliseconds LeftBehindWait{300};

// On the MIDI thread: the input port object first, then the output, each listed once.
MidiPortObjects BuildMidiPorts(const std::string& apiName) {
    QuietMidiLibraries quiet;
    // Objects of a server that went away must be gone before new ones open; so must those
    // left with a call that hung, if the library let that call return meanwhile.
    LateDisposal::Instance().Wait();
    MidiThread::WaitForLeftBehind(LeftBehindWait);
    MidiPortObjects built;
    try {
        const std::vector<std::string> apis = MidiApisToTry(apiName);
        built.in = PickForApis<MidiInPort>(apis, MakeLibraryMidiIn);
        if (!built.in) built.in = std::make_unique<NoMidiInPort>();
        built.out = PickForApis<MidiOutPort>(apis, MakeLibraryMidiOut);
    } catch (const std::exception& e) {
        qCWarning(MidiLog, "MIDI set-up failed: %s", e.what());
    }
    if (!built.in) built.in = std::make_unique<NoMidiInPort>();
    if (!built.out) built.out = std::make_unique<NoMidiOutPort>();
    return built;
}

// New port objects built on the MIDI thread (at once when called there).
MidiPortObjects BuildOnMidiThread(const std::string& apiName) {
    return MidiThread::Current()->Call([apiName] { return BuildMidiPorts(apiName); });
}

// The start-up set-up under way; its result is put in place on the UI thread.
struct SetUp {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool cancelled = false;
    MidiPortObjects result;
};
std::shared_ptr<SetUp> setUp;

// A set-up still under way leaves its port objects on its thread.
void CancelSetUp() {
    if (!setUp) return;
    {
        std::lock_guard<std::mutex> lock(setUp->mutex);
        setUp->cancelled = true;
        if (setUp->done) {
            DisposeMidiPort(std::move(setUp->result.in));
            DisposeMidiPort(std::move(setUp->result.out));
        }
    }
    setUp.reset();
}

// Cancels a set-up under way, then lets midiOut, then midiIn go on their thread.
void DropMidiPorts() {
    CancelSetUp();
    DisposeMidiPort(std::move(midiOut));
    DisposeMidiPort(std::move(midiIn));
}

// How long the exit waits for the MIDI library to let the ports go.
constexpr std::chrono::milliseconds ExitWait{1000};

}  // namespace

void CreateMidiPorts(const std::string& apiName) {
    // A copy: apiName may live in the hook that is replaced below.
    const std::string api = apiName;
    DropMidiPorts();
    MidiPortObjects built = BuildOnMidiThread(api);
    midiIn = std::move(built.in);
    midiOut = std::move(built.out);
    RenewMidiPorts = [api] { return BuildOnMidiThread(api); };
}

void StartMidiPortSetUp(std::function<void()> onReady) {
    DropMidiPorts();
    RenewMidiPorts = [] { return BuildOnMidiThread(std::string()); };
    auto job = std::make_shared<SetUp>();
    setUp = job;
    MidiThread::Current()->Post([job, onReady = std::move(onReady)] {
        MidiPortObjects built = BuildMidiPorts(std::string());
        {
            std::lock_guard<std::mutex> lock(job->mutex);
            if (!job->cancelled) job->result = std::move(built);
            job->done = true;
        }
        job->finished.notify_all();
        // Objects of a cancelled set-up go here, on this thread.
        built = MidiPortObjects();
        // qApp outlives the set-up: the program destroys the ports before the application.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [onReady] {
                    if (FinishMidiPortSetUp() && onReady) onReady();
                },
                Qt::QueuedConnection);
    });
}

bool FinishMidiPortSetUp() {
    const std::shared_ptr<SetUp> job = setUp;
    if (!job) return false;
    std::unique_lock<std::mutex> lock(job->mutex);
    job->finished.wait(lock, [&] { return job->done; });
    midiIn = std::move(job->result.in);
    midiOut = std::move(job->result.out);
    lock.unlock();
    setUp.reset();
    return true;
}

void LeaveMidiPortsBehind() {
    CancelSetUp();
    // The calls under way may still use the objects: they go after those calls, if ever, on the
    // thread that is left behind.
    if (midiIn) midiIn->cancelCallback();
    DisposeMidiPort(std::move(midiOut));
    DisposeMidiPort(std::move(midiIn));
    MidiThread::LeaveCurrentBehind();
    midiIn = std::make_unique<NoMidiInPort>();
    midiOut = std::make_unique<NoMidiOutPort>();
}

void DestroyMidiPorts() {
    DropMidiPorts();
    RenewMidiPorts = nullptr;
    const std::shared_ptr<MidiThread> thread = MidiThread::Current();
    thread->Post([] { LateDisposal::Instance().Wait(); });
    // A library that hangs keeps its thread; the exit does not wait for it.
    if (!thread->WaitIdle(ExitWait)) MidiThread::LeaveCurrentBehind();
}
