#include "midi/MidiPorts.h"

#include <RtMidi.h>

#include <cstdlib>
#include <mutex>

#include "model/ravadEGlobal.h"

namespace {

constexpr unsigned InputQueueLimit = 1000;
const char* const InputClientName = "RtMidi Input Client";
const char* const OutputClientName = "RtMidi Output Client";

RtMidi::Api ApiByName(const std::string& apiName) {
    const RtMidi::Api api = RtMidi::getCompiledApiByName(apiName);
    if (api == RtMidi::UNSPECIFIED) throw MidiPortError("Unknown MIDI API \"" + apiName + "\".");
    return api;
}

// Runs a library call, giving its error the port layer's type.
template <class F>
auto Guarded(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const RtMidiError& e) {
        throw MidiPortError(e.getMessage());
    }
}

class LibraryMidiIn : public MidiInPort {
public:
    explicit LibraryMidiIn(RtMidi::Api api)
        : in(Guarded([api] {
              return std::make_unique<RtMidiIn>(api, InputClientName, InputQueueLimit);
          })) {
        // The library's callback stays installed for the object's life, so its input
        // thread never sees it change; ours is swapped under the lock.
        Guarded([this] { in->setCallback(&LibraryMidiIn::Forward, this); });
    }

    ~LibraryMidiIn() override {
        // Stop the input thread before the callback it calls goes away.
        in.reset();
    }

    unsigned getPortCount() override {
        return Guarded([this] { return in->getPortCount(); });
    }
    std::string getPortName(unsigned portNumber) override {
        return Guarded([&] { return in->getPortName(portNumber); });
    }
    void openPort(unsigned portNumber, const std::string& portName) override {
        Guarded([&] { in->openPort(portNumber, portName); });
    }
    void closePort() override {
        Guarded([this] { in->closePort(); });
    }
    bool isPortOpen() const override { return in->isPortOpen(); }
    void setCallback(Callback cb) override {
        std::lock_guard<std::mutex> lock(callbackMutex);
        callback = std::move(cb);
    }
    void cancelCallback() override {
        std::lock_guard<std::mutex> lock(callbackMutex);
        callback = nullptr;
    }
    void ignoreTypes(bool midiSysex, bool midiTime, bool midiSense) override {
        Guarded([&] { in->ignoreTypes(midiSysex, midiTime, midiSense); });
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
    std::unique_ptr<RtMidiIn> in;
};

class LibraryMidiOut : public MidiOutPort {
public:
    explicit LibraryMidiOut(RtMidi::Api api)
        : out(Guarded([api] { return std::make_unique<RtMidiOut>(api, OutputClientName); })) {}

    unsigned getPortCount() override {
        return Guarded([this] { return out->getPortCount(); });
    }
    std::string getPortName(unsigned portNumber) override {
        return Guarded([&] { return out->getPortName(portNumber); });
    }
    void openPort(unsigned portNumber, const std::string& portName) override {
        Guarded([&] { out->openPort(portNumber, portName); });
    }
    void closePort() override {
        Guarded([this] { out->closePort(); });
    }
    bool isPortOpen() const override { return out->isPortOpen(); }

protected:
    void send(const MidiMsg& message) override {
        Guarded([&] { out->sendMessage(&message); });
    }

private:
    std::unique_ptr<RtMidiOut> out;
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

void CreateMidiPorts(const std::string& apiName) {
    const std::vector<std::string> apis = MidiApisToTry(apiName);
    midiOut.reset();
    midiIn.reset();
    midiIn = PickForApis<MidiInPort>(apis, MakeLibraryMidiIn);
    if (!midiIn) midiIn = std::make_unique<NoMidiInPort>();
    midiOut = PickForApis<MidiOutPort>(apis, MakeLibraryMidiOut);
    if (!midiOut) midiOut = std::make_unique<NoMidiOutPort>();
}

void DestroyMidiPorts() {
    midiOut.reset();
    midiIn.reset();
}
