/*
 * Queues short texts and picks the one to show by the clock. There is no timer: each public call
 * that gets past its checks moves the queue on under the lock, so the display advances as the
 * front end asks.
 */
#include "host/core/notices.h"

namespace host {
namespace {
constexpr auto kShownFor = std::chrono::seconds(3);
constexpr auto kShownWhileOthersWait = std::chrono::milliseconds(1200);
// A burst of notices (presses that add up) shows its latest, not a backlog.
constexpr size_t kMostWaiting = 3;
}  // namespace

void Notices::advance_locked(Clock::time_point now) {
    // Chosen anew at each call: a notice already up for 2 s gives way at once when another is
    // posted, as 2 s is past the shorter time.
    const auto time = waiting_.empty() ? kShownFor : kShownWhileOthersWait;
    if (!current_.empty() && now < since_ + time) {
        return;
    }
    if (waiting_.empty()) {
        current_.clear();
        return;
    }
    current_ = waiting_.front();
    waiting_.pop_front();
    since_ = now;
}

void Notices::post(const std::string& text) {
    std::lock_guard<std::mutex> hold(lock_);
    const std::string line = text.substr(0, text.find('\n'));
    if (line.empty()) {
        return;
    }
    waiting_.push_back(line);
    // Only waiting notices are dropped, not the one on show. Five posted at once to an empty queue
    // leave the first showing and the last three waiting.
    while (waiting_.size() > kMostWaiting) {
        waiting_.pop_front();
    }
    advance_locked(Clock::now());
}

bool Notices::due() {
    std::lock_guard<std::mutex> hold(lock_);
    advance_locked(Clock::now());
    return current_ != drawn_;
}

bool Notices::showing() {
    std::lock_guard<std::mutex> hold(lock_);
    advance_locked(Clock::now());
    return !current_.empty();
}

std::optional<std::string> Notices::take_for_drawing() {
    std::lock_guard<std::mutex> hold(lock_);
    advance_locked(Clock::now());
    // Set even when there is no text, so due() turns false once a picture without the old notice
    // is drawn.
    drawn_ = current_;
    if (current_.empty()) {
        return std::nullopt;
    }
    return current_;
}

}  // namespace host
