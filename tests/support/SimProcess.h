#pragma once
// Runs the simulated instrument (tools/sim, "ravade-sim") as a child process for a test and
// talks to it over its command pipe. See tools/sim/README.md for the commands.
//
// A test target that uses this links tolvar_sim_client, which builds the program first and
// defines TOLVAR_SIM_EXECUTABLE; the environment variable TOLVAR_SIM overrides the path.

#include <sys/types.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// Internal linkage: the path comes from the compile definitions of the including target.
static inline std::string SimExecutable() {
    if (const char* path = std::getenv("TOLVAR_SIM")) return path;
#ifdef TOLVAR_SIM_EXECUTABLE
    return TOLVAR_SIM_EXECUTABLE;
#else
    return "ravade-sim";
#endif
}

class SimProcess {
public:
    // name: the JACK client name prefix (--name); the ports are "<name>-in:MIDI In" (the
    // instrument's input) and "<name>-out:MIDI Out" (its output).
    explicit SimProcess(std::string executable = SimExecutable(), std::string name = "ravade-sim");
    ~SimProcess();  // "quit", then SIGKILL if it has not ended within 2 s
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Starts the program with these extra arguments (e.g. {"--device", "5"}) and waits for its
    // "ready" line. False when it did not start or reported an error (see Error()).
    bool Start(const std::vector<std::string>& args = {}, int timeoutMs = 10000);
    bool Running() const { return pid > 0; }
    pid_t Pid() const { return pid; }
    const std::string& Error() const { return error; }

    // Sends one command line and returns the reply line; "" when none came in time.
    std::string Command(const std::string& line, int timeoutMs = 5000);
    // Command whose reply starts with "ok".
    bool Ok(const std::string& line, int timeoutMs = 5000);
    // The counters of "stats" by name; empty on failure.
    std::map<std::string, long> Stats();
    // Polls "stats" until counter `key` is at least `atLeast`.
    bool WaitForStat(const std::string& key, long atLeast, int timeoutMs);
    // Until every received message is handled and every queued one sent.
    bool WaitIdle(int timeoutMs = 60000);
    // Data bytes of "get <what>" (e.g. "sound 1 5", "multi edit", "global"); empty on failure.
    std::vector<unsigned char> Get(const std::string& what);

    std::string InputPortName() const { return name + "-in:MIDI In"; }
    std::string OutputPortName() const { return name + "-out:MIDI Out"; }

private:
    bool ReadLine(std::string& line, int timeoutMs);
    void Stop();

    std::string executable;
    std::string name;
    pid_t pid = -1;
    int channel = -1;  // the program's stdin and stdout
    std::string buffered;
    std::string error;
};
