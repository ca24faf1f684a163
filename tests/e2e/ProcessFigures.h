#pragma once
// Figures of this process that the tests over a faulty MIDI system hold the program to: how
// many threads it runs and how much processor time all of them use while the window is idle.
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Threads of this process now.
inline int ThreadCount() {
    DIR* dir = ::opendir("/proc/self/task");
    if (dir == nullptr) return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    ::closedir(dir);
    return count;
}

// Processor time (user and system) of every thread of this process so far, ended ones included.
inline double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Each running thread's name and processor time in clock ticks, by thread id.
inline std::map<std::string, std::pair<std::string, long>> ThreadTicks() {
    std::map<std::string, std::pair<std::string, long>> ticks;
    DIR* dir = ::opendir("/proc/self/task");
    if (dir == nullptr) return ticks;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream stat(std::string("/proc/self/task/") + entry->d_name + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // "tid (name) state ...": the name may hold blanks and brackets, the fields after the
        // last ')' do not; utime and stime are the 12th and 13th of those.
        const auto open = text.find('(');
        const auto close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        long utime = 0;
        long stime = 0;
        for (int i = 1; i <= 13 && fields >> field; ++i) {
            if (i == 12) utime = std::stol(field);
            if (i == 13) stime = std::stol(field);
        }
        ticks[entry->d_name] = {text.substr(open + 1, close - open - 1), utime + stime};
    }
    ::closedir(dir);
    return ticks;
}

struct IdleFigures {
    double coreShare = 0;  // of one core, over the time measured
    std::string busiest;   // the threads that used the processor meanwhile, for a message
};

// Runs the event loop idle for ms and measures this process's processor use meanwhile.
inline IdleFigures MeasureIdle(int ms) {
    const auto ticksBefore = ThreadTicks();
    const double before = CpuSeconds();
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    IdleFigures figures;
    figures.coreShare =
        (CpuSeconds() - before) / (static_cast<double>(elapsed.nsecsElapsed()) / 1e9);
    const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::vector<std::pair<long, std::string>> used;
    for (const auto& [tid, now] : ThreadTicks()) {
        const auto was = ticksBefore.find(tid);
        const long delta = now.second - (was == ticksBefore.end() ? 0 : was->second.second);
        if (delta > 0) used.emplace_back(delta, now.first + " [" + tid + "]");
    }
    std::sort(used.rbegin(), used.rend());
    for (const auto& [delta, name] : used)
        figures.busiest += name + ": " + std::to_string(delta / tick) + " s\n";
    return figures;
}

// Each thread's name and the kernel function it waits in, for a failure's message.
inline std::string ThreadStates() {
    std::string states;
    DIR* dir = ::opendir("/proc/self/task");
    if (dir == nullptr) return states;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::string name;
        std::string wchan;
        std::getline(std::ifstream(task + "/comm"), name);
        std::getline(std::ifstream(task + "/wchan"), wchan);
        states += std::string(entry->d_name) + " " + name + ": " + wchan + "\n";
    }
    ::closedir(dir);
    return states;
}
