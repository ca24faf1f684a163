// Start-up as a user feels it: the real tolvar-editor and a bare Qt window program (titled
// "QWidget", built with the same flags) are started alternately under a private Xvfb, and each
// is timed from exec to its window being mapped (an X client watching MapNotify on the root
// window). Reported: medians, ranges, the ratio of the medians and the median of the rounds'
// ratios, over TOLVAR_BENCH_ROUNDS rounds (default 12), without and with a JACK server running;
// also the median times to the editor's first window, its splash, and to its main window's first
// frame (the first change of the screen's pixels inside the mapped window; the window has no
// background of its own, so they change when the program paints).
//
// TOLVAR_EDITOR and TOLVAR_BARE_WINDOW override the programs (e.g. to time an older build).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string EnvOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// Starts a program with the given environment overrides in dir; its standard streams go to
// /dev/null, except extraFd, which stays open in the child.
pid_t Spawn(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
            const std::string& dir = std::string(), int extraFd = -1) {
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const auto eq = entry.find('=');
        if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [key, value] : env) {
        if (value.empty())
            merged.erase(key);
        else
            merged[key] = value;
    }
    std::vector<std::string> envText;
    for (const auto& [key, value] : merged) envText.push_back(key + "=" + value);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd < 3; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    (void)extraFd;  // inherited: it is not close-on-exec
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the process to end, SIGKILL after the grace time.
void Stop(pid_t pid, std::chrono::milliseconds grace = 3000ms) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    const auto until = Clock::now() + grace;
    while (Clock::now() < until) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(2ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool RunToEnd(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    const pid_t pid = Spawn(args, env);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// A private X server and a client of it that sees every top-level window being mapped.
class XServer {
public:
    ~XServer() {
        if (connection) xcb_disconnect(connection);
        Stop(pid);
    }

    bool Start(std::string& error) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1000x24",
                     "-nolisten", "tcp"},
                    {}, std::string(), fds[1]);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (pid <= 0 || number.empty()) {
            error = "Xvfb did not start (is it installed?)";
            return false;
        }
        display = ":" + number;
        connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection)) {
            error = "cannot connect to " + display;
            return false;
        }
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        Sync();
        return true;
    }

    // The time the first window whose title starts with titlePrefix is mapped, and the time
    // the first window of all was.
    bool WaitForMapped(const std::string& titlePrefix, Clock::time_point& mapped,
                       Clock::time_point& first, xcb_window_t* mappedWindow = nullptr) {
        bool any = false;
        const auto until = Clock::now() + 30s;
        for (;;) {
            xcb_generic_event_t* event = xcb_poll_for_event(connection);
            if (!event) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
                if (left.count() <= 0 || xcb_connection_has_error(connection)) return false;
                pollfd p{xcb_get_file_descriptor(connection), POLLIN, 0};
                poll(&p, 1, static_cast<int>(left.count()));
                continue;
            }
            const auto now = Clock::now();
            const bool isMap = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
            const xcb_window_t window =
                isMap ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
            std::free(event);
            if (isMap && !any) {
                any = true;
                first = now;
            }
            if (isMap && Title(window).rfind(titlePrefix, 0) == 0) {
                mapped = now;
                if (mappedWindow) *mappedWindow = window;
                return true;
            }
        }
    }

    // The time the screen inside the window first differs from the bare screen, in a small
    // square near its top left corner (away from the splash in the middle of the screen).
    bool WaitForPainted(xcb_window_t window, Clock::time_point& painted) {
        constexpr int Side = 8;
        xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, Root(), 6, 6), nullptr);
        if (!at) return false;
        const int x = at->dst_x, y = at->dst_y;
        std::free(at);
        const std::vector<uint8_t> bare = Pixels(x, y, Side, Side, true);
        const auto until = Clock::now() + 10s;
        while (Clock::now() < until) {
            const std::vector<uint8_t> now = Pixels(x, y, Side, Side, false);
            if (now.empty()) return false;
            if (now != bare) {
                painted = Clock::now();
                return true;
            }
            std::this_thread::sleep_for(200us);
        }
        return false;
    }

    // The bare screen's pixels, while no window is mapped.
    void KeepBareScreen() {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        bareWidth = screen->width_in_pixels;
        bareHeight = screen->height_in_pixels;
        bareScreen = Pixels(0, 0, bareWidth, bareHeight, false);
    }

    // Drops what earlier programs left in the event queue.
    void Sync() {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) std::free(event);
    }

    std::string display;

private:
    xcb_window_t Root() const {
        return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }

    // A rectangle of the screen's pixels (4 bytes each), now or, with bare, as kept while
    // nothing was mapped.
    std::vector<uint8_t> Pixels(int x, int y, int w, int h, bool bare) const {
        std::vector<uint8_t> out;
        if (bare) {
            if (x < 0 || y < 0 || x + w > bareWidth || y + h > bareHeight) return out;
            for (int row = y; row < y + h; ++row) {
                const auto from = bareScreen.begin() + (static_cast<long>(row) * bareWidth + x) * 4;
                out.insert(out.end(), from, from + w * 4);
            }
            return out;
        }
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, Root(), static_cast<int16_t>(x),
                          static_cast<int16_t>(y), static_cast<uint16_t>(w),
                          static_cast<uint16_t>(h), ~0u),
            nullptr);
        if (!image) return out;
        const uint8_t* data = xcb_get_image_data(image);
        out.assign(data, data + xcb_get_image_data_length(image));
        std::free(image);
        return out;
    }

    std::string Title(xcb_window_t window) {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                                   nullptr);
        if (!reply) return std::string();
        const std::string title(static_cast<const char*>(xcb_get_property_value(reply)),
                                static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
        return title;
    }

    pid_t pid = -1;
    xcb_connection_t* connection = nullptr;
    std::vector<uint8_t> bareScreen;
    int bareWidth = 0;
    int bareHeight = 0;
};

// A private JACK server (dummy backend, sync mode), as the tests use.
class JackServer {
public:
    ~JackServer() { Stop(pid); }
    bool Start(std::string& error) {
        // One fixed name: JACK frees a dead server's registry slot only for a server of the same
        // name, so a benchmark that was killed leaves nothing behind for the next run.
        name = "tolvar-bench";
        pid = Spawn({"jackd", "-n", name, "-S", "-R", "-d", "dummy", "-r", "48000", "-p", "256",
                     "-C", "0", "-P", "0"},
                    {{"JACK_NO_AUDIO_RESERVATION", "1"}});
        for (int i = 0; i < 200 && pid > 0; ++i) {
            if (RunToEnd({"jack_lsp"}, {{"JACK_DEFAULT_SERVER", name}})) return true;
            std::this_thread::sleep_for(50ms);
        }
        error = "jackd did not start";
        return false;
    }
    std::string name;

private:
    pid_t pid = -1;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Starts the program and times exec to the mapping of its window (and of its first window,
// the editor's splash, and to the window's first frame); -1 on failure.
double TimeToMapped(XServer& x, const std::string& program, const std::string& titlePrefix,
                    const std::map<std::string, std::string>& env, const std::string& dir,
                    double* firstMs = nullptr, double* paintedMs = nullptr) {
    x.Sync();
    const auto start = Clock::now();
    const pid_t pid = Spawn({program}, env, dir);
    if (pid <= 0) return -1;
    Clock::time_point mapped, first, painted;
    xcb_window_t window = 0;
    const bool ok = x.WaitForMapped(titlePrefix, mapped, first, &window);
    const bool wasPainted = ok && x.WaitForPainted(window, painted);
    Stop(pid);
    const auto ms = [start](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(t - start).count();
    };
    if (firstMs) *firstMs = ms(first);
    if (paintedMs) *paintedMs = wasPainted ? ms(painted) : -1;
    return ok ? ms(mapped) : -1;
}

void RunStartUp(benchmark::State& state, bool withJack) {
    const std::string editor = EnvOr("TOLVAR_EDITOR", TOLVAR_EDITOR_PATH);
    const std::string bare = EnvOr("TOLVAR_BARE_WINDOW", TOLVAR_BARE_WINDOW_PATH);
    const int rounds = std::max(1, std::atoi(EnvOr("TOLVAR_BENCH_ROUNDS", "12").c_str()));
    std::string error;
    XServer x;
    if (!x.Start(error)) return state.SkipWithError(error.c_str());
    x.KeepBareScreen();
    JackServer jack;
    if (withJack && !jack.Start(error)) return state.SkipWithError(error.c_str());

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tolvar-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "runtime");
    std::filesystem::permissions(dir / "runtime", std::filesystem::perms::owner_all);
    const std::map<std::string, std::string> env{
        {"DISPLAY", x.display},
        {"QT_QPA_PLATFORM", "xcb"},
        {"XDG_RUNTIME_DIR", (dir / "runtime").string()},
        {"JACK_DEFAULT_SERVER", withJack ? jack.name : "tolvar-bench-no-server"},
        {"LD_PRELOAD", ""}};

    std::vector<double> editorMs, bareMs, firstWindowMs, firstFrameMs, bareFrameMs, ratios;
    for (auto _ : state) {
        // One untimed start of each fills the caches.
        TimeToMapped(x, editor, "Tolvar PC Editor", env, dir.string());
        TimeToMapped(x, bare, "QWidget", env, dir.string());
        for (int round = 0; round < rounds; ++round) {
            // Alternating which goes first evens out drifts of the machine.
            const bool editorFirst = round % 2 == 0;
            for (int turn = 0; turn < 2; ++turn) {
                const bool isEditor = (turn == 0) == editorFirst;
                double firstMs = 0, paintedMs = 0;
                const double ms = isEditor ? TimeToMapped(x, editor, "Tolvar PC Editor", env,
                                                          dir.string(), &firstMs, &paintedMs)
                                           : TimeToMapped(x, bare, "QWidget", env, dir.string(),
                                                          nullptr, &paintedMs);
                if (isEditor) firstWindowMs.push_back(firstMs);
                if (paintedMs >= 0) (isEditor ? firstFrameMs : bareFrameMs).push_back(paintedMs);
                if (ms < 0) {
                    std::filesystem::remove_all(dir);
                    return state.SkipWithError(isEditor ? "editor window never mapped"
                                                        : "bare window never mapped");
                }
                (isEditor ? editorMs : bareMs).push_back(ms);
            }
            ratios.push_back(editorMs.back() / bareMs.back());
        }
        state.SetIterationTime(Median(editorMs) / 1000);
    }
    std::filesystem::remove_all(dir);

    const auto [editorMin, editorMax] = std::minmax_element(editorMs.begin(), editorMs.end());
    const auto [bareMin, bareMax] = std::minmax_element(bareMs.begin(), bareMs.end());
    state.counters["rounds"] = static_cast<double>(editorMs.size());
    state.counters["editor_median_ms"] = Median(editorMs);
    state.counters["editor_min_ms"] = *editorMin;
    state.counters["editor_max_ms"] = *editorMax;
    state.counters["editor_splash_median_ms"] = Median(firstWindowMs);
    state.counters["bare_median_ms"] = Median(bareMs);
    state.counters["bare_min_ms"] = *bareMin;
    state.counters["bare_max_ms"] = *bareMax;
    state.counters["ratio"] = Median(editorMs) / Median(bareMs);
    const auto [ratioMin, ratioMax] = std::minmax_element(ratios.begin(), ratios.end());
    state.counters["ratio_rounds_median"] = Median(ratios);
    state.counters["ratio_rounds_min"] = *ratioMin;
    state.counters["ratio_rounds_max"] = *ratioMax;
    if (!firstFrameMs.empty())
        state.counters["editor_first_frame_median_ms"] = Median(firstFrameMs);
    if (!bareFrameMs.empty()) state.counters["bare_first_frame_median_ms"] = Median(bareFrameMs);
}

void BM_StartUpToMappedWindowNoJack(benchmark::State& state) {
    RunStartUp(state, false);
}
void BM_StartUpToMappedWindowWithJack(benchmark::State& state) {
    RunStartUp(state, true);
}

BENCHMARK(BM_StartUpToMappedWindowNoJack)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpToMappedWindowWithJack)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
