#pragma once
// A JACK server of the test's own, started and stopped with the project's scripts, so that
// stopping or freezing it disturbs no other test. JACK_DEFAULT_SERVER names it while it lives.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

class PrivateJackServer {
public:
    explicit PrivateJackServer(const std::string& name) {
        if (const char* server = std::getenv("JACK_DEFAULT_SERVER")) savedServer = server;
        ::setenv("JACK_DEFAULT_SERVER", (name + "-" + std::to_string(::getpid())).c_str(), 1);
        char dir[] = "/tmp/tolvar-jack-XXXXXX";
        if (::mkdtemp(dir) != nullptr) stateDir = dir;
    }
    ~PrivateJackServer() {
        Thaw();
        Run("stop");
        if (!stateDir.empty()) std::system(("rm -rf '" + stateDir + "'").c_str());
        if (savedServer.empty())
            ::unsetenv("JACK_DEFAULT_SERVER");
        else
            ::setenv("JACK_DEFAULT_SERVER", savedServer.c_str(), 1);
    }
    PrivateJackServer(const PrivateJackServer&) = delete;
    PrivateJackServer& operator=(const PrivateJackServer&) = delete;

    bool Start() { return !stateDir.empty() && Reaped() && Run("start"); }
    bool Stop() { return Run("stop"); }

    // The server stops where it is, as a hanging MIDI system does, until thawed.
    bool Freeze() { return Signal(SIGSTOP) && (frozen = true); }
    bool Thaw() {
        if (!frozen) return true;
        frozen = false;
        return Signal(SIGCONT);
    }

    // The server dies at once, as a crashed one does. Start then brings up a new one of the
    // same name, which also frees the dead one's registry entry.
    bool Kill() {
        frozen = false;
        killed = Pid();
        return killed > 0 && ::kill(killed, SIGKILL) == 0;
    }

    // What the server wrote, for a failure's message.
    std::string Log() const {
        std::ifstream log(stateDir + "/jackd.log");
        return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    }

private:
    // Until a killed server's process is reaped, JACK takes its name for a running server.
    bool Reaped() {
        for (int i = 0; killed > 0 && i < 2000; ++i) {
            if (::kill(killed, 0) != 0) {
                killed = 0;
                break;
            }
            ::usleep(5000);
        }
        return killed <= 0;
    }
    pid_t Pid() const {
        std::ifstream pidFile(stateDir + "/jackd.pid");
        pid_t pid = 0;
        return (pidFile >> pid) ? pid : 0;
    }
    // tools/jackd-start.sh or jackd-stop.sh; their output goes to a file of theirs, not to this
    // process's standard error.
    bool Run(const char* what) const {
        const std::string command = std::string(TOLVAR_TOOLS_DIR) + "/jackd-" + what + ".sh '" +
                                    stateDir + "' >'" + stateDir + "/" + what + ".log' 2>&1";
        return std::system(command.c_str()) == 0;
    }
    bool Signal(int signal) const {
        std::ifstream pidFile(stateDir + "/jackd.pid");
        pid_t pid = 0;
        return (pidFile >> pid) && pid > 0 && ::kill(pid, signal) == 0;
    }

    std::string savedServer;
    std::string stateDir;
    bool frozen = false;
    pid_t killed = 0;
};
