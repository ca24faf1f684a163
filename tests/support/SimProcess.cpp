/*
 * Runs the simulator as a child process whose stdin and stdout are both the child end of a single
 * socket pair, and talks to it in lines. Start restarts the child: it stops any earlier one, forks
 * and execs, then requires a first line of "ready". Command writes one line and reads one reply
 * through ReadLine, which keeps any extra bytes in buffered for the next call. Stats, WaitForStat,
 * WaitIdle and Get are built on Command. Stop, which the destructor also calls, asks the child to
 * quit, waits, and then kills it and closes the channel.
 */
#include "tests/support/SimProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The result is clamped to 0, because a negative timeout would make poll wait forever once the
// deadline has passed.
int MsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// MSG_NOSIGNAL turns a write to a child that has exited into an error return. Partial sends
// continue from where they stopped, and a return of 0 or an error other than EINTR gives false.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

SimProcess::SimProcess(std::string exe, std::string clientName)
    : executable(std::move(exe)), name(std::move(clientName)) {}

SimProcess::~SimProcess() {
    Stop();
}

bool SimProcess::Start(const std::vector<std::string>& args, int timeoutMs) {
    Stop();
    error.clear();
    buffered.clear();
    std::vector<std::string> words{executable, "--name", name};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into words, which stays alive through execv, so the pointers remain valid.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    // One socket for both directions: unlike a pipe, writing to it after the program has
    // ended fails with an error instead of raising SIGPIPE in the test.
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        error = "socketpair failed";
        return false;
    }
    // The parent pid is taken before the fork so the child can tell whether the parent died before
    // PR_SET_PDEATHSIG took effect, in which case it exits at once.
    const pid_t parent = ::getpid();
    pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec: the test may run other threads.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        ::dup2(fds[1], 0);
        ::dup2(fds[1], 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        error = "fork failed";
        return false;
    }
    channel = fds[0];

    std::string line;
    if (!ReadLine(line, timeoutMs)) {
        error = "no \"ready\" from " + executable;
        Stop();
        return false;
    }
    if (line != "ready") {
        error = line;
        Stop();
        return false;
    }
    return true;
}

// One deadline covers the whole call across several reads. A line already in buffered is returned
// even after the channel has closed, while bytes with no final newline are never returned.
bool SimProcess::ReadLine(std::string& line, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto end = buffered.find('\n');
        if (end != std::string::npos) {
            line = buffered.substr(0, end);
            buffered.erase(0, end + 1);
            return true;
        }
        if (channel < 0) return false;
        pollfd p{channel, POLLIN, 0};
        const int ready = ::poll(&p, 1, MsLeft(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char chunk[4096];
        const ssize_t n = ::read(channel, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;  // the program ended
        buffered.append(chunk, static_cast<std::size_t>(n));
    }
}

std::string SimProcess::Command(const std::string& line, int timeoutMs) {
    // Returns an empty string when no child is running or the write fails, the same as a missing
    // reply.
    if (pid <= 0 || !WriteAll(channel, line + "\n")) return {};
    std::string reply;
    return ReadLine(reply, timeoutMs) ? reply : std::string();
}

bool SimProcess::Ok(const std::string& line, int timeoutMs) {
    const std::string reply = Command(line, timeoutMs);
    // The reply "ok" and replies beginning with "ok " pass, so "okay" fails.
    return reply == "ok" || reply.rfind("ok ", 0) == 0;
}

// For example, "ok a=1 b=22" gives {a: 1, b: 22}. Words without '=' are skipped, and a value that
// is not a number makes std::stol throw.
std::map<std::string, long> SimProcess::Stats() {
    std::map<std::string, long> stats;
    const std::string reply = Command("stats");
    if (reply.rfind("ok ", 0) != 0) return stats;
    std::istringstream words(reply.substr(3));
    for (std::string w; words >> w;) {
        const auto eq = w.find('=');
        if (eq != std::string::npos) stats[w.substr(0, eq)] = std::stol(w.substr(eq + 1));
    }
    return stats;
}

bool SimProcess::WaitForStat(const std::string& key, long atLeast, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto stats = Stats();
        const auto it = stats.find(key);
        if (it != stats.end() && it->second >= atLeast) return true;
        // An empty map, from a failed command or no counters at all, ends the wait at once instead
        // of polling until the deadline.
        if (Clock::now() >= deadline || stats.empty()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool SimProcess::WaitIdle(int timeoutMs) {
    // The reply timeout is 2 s longer than the wait given to the simulator, so its own answer
    // arrives before this side gives up.
    return Command("wait-idle " + std::to_string(timeoutMs), timeoutMs + 2000) == "ok";
}

std::vector<unsigned char> SimProcess::Get(const std::string& what) {
    const std::string reply = Command("get " + what);
    std::vector<unsigned char> data;
    if (reply.rfind("ok ", 0) != 0) return data;
    const std::string hex = reply.substr(3);
    // For example, "ok 0aff" gives {0x0a, 0xff}, while a hex string of odd length gives an empty
    // result.
    if (hex.size() % 2 != 0) return {};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        data.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return data;
}

void SimProcess::Stop() {
    if (pid > 0) {
        WriteAll(channel, "quit\n");
        ::shutdown(channel, SHUT_WR);  // end of input ends the program too
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        bool ended = false;
        while (!ended && Clock::now() < deadline) {
            const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
            // An error other than EINTR, for example no such child, counts as ended so the loop
            // stops.
            ended = r == pid || (r < 0 && errno != EINTR);
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        pid = -1;
    }
    // The channel is closed even when no child was started, so Start can call this at any time.
    if (channel >= 0) ::close(channel);
    channel = -1;
}
