// A window test's X server: Xvfb on a display it picks itself, open only to the test's own
// clients (a cookie of its own: tests side by side never type into each other's windows), an
// optional window manager, keys typed into pcrun's window by xdotool, and waits on what can
// be seen (a title, a line pcrun writes, a frame of the frame log, the window's size, the exit
// status).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

using std::chrono::milliseconds;
// How long a wait on something a running window must show gives it before the test fails.
inline constexpr milliseconds kWindowPatience{20000};

// Polls `holds` until it is true or `limit` has passed; true if it held.
bool wait_until(const std::function<bool()>& holds, milliseconds limit = kWindowPatience);

// Starts ARGS with ENV added ("NAME=value"); standard output goes to /dev/null, standard
// error to err_path (when given).
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& err_path = "");
// The exit status of a child (128 + n for a signal); a child still running after `limit` is
// killed and reported as 128 + SIGKILL.
int wait_exit(pid_t child, milliseconds limit = kWindowPatience);

// The first line of `text` holding `piece` (the whole line, without its newline), waited for
// in the file at `path`; empty if none came within `limit`.
std::string wait_for_line(const std::string& path, const std::string& piece,
                          milliseconds limit = kWindowPatience);
// The frame number of the frame log's last line at `path`; -1 while it has none.
long long last_logged_frame(const std::string& path);
// Waits until the frame log at `path` reaches `frame`; the last frame it holds then.
long long wait_for_frame(const std::string& path, long long frame,
                         milliseconds limit = kWindowPatience);

class VirtualScreen {
  public:
    // SIZE as "WIDTHxHEIGHT"; with fb_dir, the screen is also a file there (Xvfb_screen0).
    explicit VirtualScreen(const std::string& size, const std::string& fb_dir = "");
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    // ":N" once the server is ready; empty if it could not start.
    const std::string& display() const { return display_; }
    // The authority file its clients need (XAUTHORITY).
    const std::string& authority() const { return authority_; }
    // "DISPLAY=..." and "XAUTHORITY=...", for a client's environment.
    std::vector<std::string> client_env() const;
    // A window manager (openbox) for what only one does, such as full screen; false without.
    bool manage_windows();

    // The id of the first window whose title matches the pattern, once there is one; empty
    // if none came within `limit`.
    std::string window(const std::string& title, milliseconds limit = kWindowPatience) const;
    // The window's title, its size as "WIDTHxHEIGHT".
    std::string title(const std::string& window) const;
    std::string size(const std::string& window) const;
    // Keys (xdotool names) typed into the window through the focus or, should focusing fail,
    // sent to the window straight; a failed call is tried again a few times.
    bool key(const std::string& window, const std::string& keys) const;
    bool key_down(const std::string& window, const std::string& keys) const;
    bool key_up(const std::string& window, const std::string& keys) const;
    // What the server shows of its windows and what xdotool says of them, for a failure.
    std::string describe() const;

  private:
    bool type(const std::string& action, const std::string& window, const std::string& keys) const;
    bool xdotool(const std::string& args, std::string* out = nullptr) const;
    std::string client(const std::string& command) const;
    pid_t server_ = -1;
    pid_t manager_ = -1;
    std::string display_;
    std::string authority_;
};

// True when Xvfb and xdotool are there to run window tests.
bool window_tools_present();

}  // namespace testing_support
