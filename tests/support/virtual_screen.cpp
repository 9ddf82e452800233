/*
 * Gives a window test its own X display and works it through command-line tools. The constructor
 * starts Xvfb and keeps the display name it reports; client() and client_env() pass that name and
 * the authority file to what is run against it, so a screen whose display_ stayed empty has no
 * server to offer. Questions and keys go out as shell commands whose output capture() collects,
 * and waits are wait_until() polls over a file, a child or such a command. Processes started here
 * are children of the test and have to be reaped, by wait_exit() or the destructor.
 */
#include "tests/support/virtual_screen.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "tests/support/program_run.h"

namespace testing_support {
namespace {
constexpr milliseconds kPoll{10};
// xdotool fails now and then on a busy server (a focus that does not come, a lost reply).
constexpr int kXdotoolTries = 5;
constexpr milliseconds kXdotoolRetryPause{100};
// Put before a command, this ends a try that hangs, which then counts as failed. Five tries with
// four pauses bound one xdotool() call to about 25.4 seconds.
constexpr const char* kXdotoolTimeout = "timeout 5 ";

// A file that cannot be opened reads as empty, so a poll may start before the program has created
// its log.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The output of a shell command, and whether it ended with status 0.
bool capture(const std::string& command, std::string& out) {
    out.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return false;
    }
    // A line longer than the buffer arrives in pieces and is joined again by the appending.
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        out += buffer;
    }
    // The status is judged only after the output is collected, so `out` holds what the command
    // printed even when the result is false; describe() relies on this.
    const int status = pclose(pipe);
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// Sixteen random bytes as 32 hex digits, the form in which xauth takes a key.
std::string new_cookie() {
    std::random_device random;
    std::string hex;
    for (int i = 0; i < 16; ++i) {
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned>(random() & 0xFF));
        hex += byte;
    }
    return hex;
}

bool add_cookie(const std::string& file, const std::string& display, const std::string& cookie) {
    return std::system(("xauth -q -f " + file + " add " + display + " MIT-MAGIC-COOKIE-1 " +
                        cookie + " >/dev/null 2>&1")
                           .c_str()) == 0;
}
}  // namespace

// The condition is tested before the deadline, so it is called at least once even with a zero
// limit. A slow condition can overrun the limit, since it is not interrupted.
bool wait_until(const std::function<bool()>& holds, milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

// Failures in the child come back as exit statuses for wait_exit(): 126 when a redirection failed,
// 127 when the program could not be executed. A failed fork returns -1.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& err_path) {
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& e : env) {
            // putenv keeps the pointer instead of copying; the child's own copy of `env` lives
            // until the exec.
            putenv(const_cast<char*>(e.c_str()));
        }
        if (std::freopen("/dev/null", "w", stdout) == nullptr ||
            (!err_path.empty() && std::freopen(err_path.c_str(), "w", stderr) == nullptr)) {
            _exit(126);
        }
        std::vector<char*> argv;
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The poll itself reaps the child and fills `status`. Past the limit, the second waitpid blocks
// until the kill has taken effect, giving 128 + 9 = 137, or the child's own status if it ended
// just before the signal.
int wait_exit(pid_t child, milliseconds limit) {
    int status = 0;
    if (!wait_until([&] { return waitpid(child, &status, WNOHANG) == child; }, limit)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The file is read from its start on each poll, so a line written before the call is found too.
std::string wait_for_line(const std::string& path, const std::string& piece, milliseconds limit) {
    std::string line;
    wait_until(
        [&] {
            std::istringstream text(read_text(path));
            for (std::string l; std::getline(text, l);) {
                if (l.find(piece) != std::string::npos) {
                    line = l;
                    return true;
                }
            }
            return false;
        },
        limit);
    return line;
}

long long last_logged_frame(const std::string& path) {
    const std::string text = read_text(path);
    // Only whole lines: the last one may be half written.
    const size_t end = text.rfind('\n');
    if (end == std::string::npos) {
        return -1;
    }
    // The search starts before the final newline, or it would find that one again; at index 0, end
    // - 1 would wrap round. For "12 a\n13 b\n14", end is 9 and start is 4, so the number is read
    // at 5 and gives 13.
    const size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    return std::atoll(text.c_str() + (start == std::string::npos || end == 0 ? 0 : start + 1));
}

// On a timeout this returns the last frame seen, so the caller must compare the result with
// `frame`.
long long wait_for_frame(const std::string& path, long long frame, milliseconds limit) {
    long long last = -1;
    wait_until(
        [&] {
            last = last_logged_frame(path);
            return last >= frame;
        },
        limit);
    return last;
}

VirtualScreen::VirtualScreen(const std::string& size, const std::string& fb_dir) {
    // The server takes every cookie of the file; a client finds its own by the display.
    authority_ = fresh_dir("x-authority") + "/Xauthority";
    // The display number is not known yet, so the cookie is first entered under ":0" for the
    // server to load, and later under the real number for the clients.
    const std::string cookie = new_cookie();
    int ready[2];
    if (!add_cookie(authority_, ":0", cookie) || pipe(ready) != 0) {
        return;
    }
    // No reset when the last client leaves: a client connecting then would be turned away
    // (the tests' looks at the server come and go before pcrun's connection).
    std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(ready[1]),
                                     "-auth",     authority_,   "-noreset",
                                     "-nolisten", "tcp",        "-screen",
                                     "0",         size + "x24"};
    if (!fb_dir.empty()) {
        args.insert(args.end(), {"-fbdir", fb_dir});
    }
    server_ = fork();
    if (server_ == 0) {
        // Only the read end is closed: the write end must stay open across the exec, because
        // -displayfd names it by number.
        close(ready[0]);
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (std::freopen("/dev/null", "w", stderr) == nullptr) {
            _exit(126);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // With the parent's copy of the write end open, the read below would never see end of file if
    // the server died before answering.
    close(ready[1]);
    // The server writes its display number once it takes connections.
    std::string number;
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(ready[0]);
    if (!number.empty() && add_cookie(authority_, ":" + number, cookie)) {
        display_ = ":" + number;
    }
}

std::vector<std::string> VirtualScreen::client_env() const {
    return {"DISPLAY=" + display_, "XAUTHORITY=" + authority_};
}

// The assignments hold for this one command and leave the test's own environment alone.
std::string VirtualScreen::client(const std::string& command) const {
    return "DISPLAY=" + display_ + " XAUTHORITY=" + authority_ + " " + command;
}

VirtualScreen::~VirtualScreen() {
    // The manager goes first, being a client of the server. The check skips processes that were
    // never started: kill() with -1 would signal every process it may reach.
    for (const pid_t pid : {manager_, server_}) {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
}

bool VirtualScreen::manage_windows() {
    if (display_.empty() || std::system("command -v openbox >/dev/null 2>&1") != 0) {
        return false;
    }
    // The pid is stored before the wait, so the destructor stops the manager even when it never
    // announces itself.
    manager_ = spawn({"openbox", "--sm-disable"}, client_env(), "/dev/null");
    // A manager that runs says so on the root window.
    std::string out;
    return wait_until([&] {
        return capture(client("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null"), out) &&
               out.find("window id") != std::string::npos;
    });
}

// `out` is written only on success; after the last failed try it keeps its old content.
bool VirtualScreen::xdotool(const std::string& args, std::string* out) const {
    std::string text;
    for (int i = 0; i < kXdotoolTries; ++i) {
        if (i > 0) {
            std::this_thread::sleep_for(kXdotoolRetryPause);
        }
        if (capture(client(std::string(kXdotoolTimeout) + "xdotool " + args + " 2>/dev/null"),
                    text)) {
            if (out != nullptr) {
                *out = text;
            }
            return true;
        }
    }
    return false;
}

// A search that fails is simply repeated by the poll, so it does not go through xdotool() and its
// retries.
std::string VirtualScreen::window(const std::string& title, milliseconds limit) const {
    std::string found;
    wait_until(
        [&] {
            std::string out;
            if (capture(client("xdotool search --name '" + title + "' 2>/dev/null"), out)) {
                found = first_line(out);
            }
            return !found.empty();
        },
        limit);
    return found;
}

std::string VirtualScreen::title(const std::string& window) const {
    std::string out;
    return xdotool("getwindowname " + window, &out) ? first_line(out) : std::string();
}

std::string VirtualScreen::size(const std::string& window) const {
    std::string out;
    if (!xdotool("getwindowgeometry " + window, &out)) {
        return "";
    }
    const size_t at = out.find("Geometry: ");
    // The 10 is the length of "Geometry: ", so "Geometry: 640x400" gives "640x400".
    return at == std::string::npos ? "" : first_line(out.substr(at + 10));
}

bool VirtualScreen::type(const std::string& action, const std::string& window,
                         const std::string& keys) const {
    if (window.empty()) {
        return false;
    }
    // Each try is either through the focus or straight, so a key is never sent twice.
    if (xdotool("windowfocus --sync " + window)) {
        // Without --window the keys go to whatever holds the focus, as from a real keyboard; with
        // it, xdotool sends events to that window, which some programs ignore.
        return xdotool(action + " " + keys);
    }
    return xdotool(action + " --window " + window + " " + keys);
}

bool VirtualScreen::key(const std::string& window, const std::string& keys) const {
    return type("key", window, keys);
}

bool VirtualScreen::key_down(const std::string& window, const std::string& keys) const {
    return type("keydown", window, keys);
}

bool VirtualScreen::key_up(const std::string& window, const std::string& keys) const {
    return type("keyup", window, keys);
}

std::string VirtualScreen::describe() const {
    std::string tree, search;
    capture(client("xwininfo -root -tree 2>&1"), tree);
    capture(client("xdotool search --name Korvelta 2>&1"), search);
    const bool server_runs = server_ > 0 && kill(server_, 0) == 0;
    return "display " + display_ + (server_runs ? "" : " (its server is gone)") +
           "; xdotool search: [" + search + "]; windows:\n" + tree;
}

// openbox is not asked for here, since manage_windows() looks for it itself.
bool window_tools_present() {
    return std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") ==
           0;
}

}  // namespace testing_support
