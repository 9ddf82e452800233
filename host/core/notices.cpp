#include "host/core/notices.h"

namespace host {
namespace {
constexpr auto kShownFor = std::chrono::seconds(3);
}  // namespace

void Notices::post(const std::string& text) {
    std::lock_guard<std::mutex> hold(lock_);
    text_ = text.substr(0, text.find('\n'));
    until_ = Clock::now() + kShownFor;
    ++posted_;
}

bool Notices::showing_locked() const {
    return !text_.empty() && Clock::now() < until_;
}

bool Notices::due() const {
    std::lock_guard<std::mutex> hold(lock_);
    return showing_locked() ? shown_ != posted_ : drawn_;
}

bool Notices::showing() const {
    std::lock_guard<std::mutex> hold(lock_);
    return showing_locked();
}

std::optional<std::string> Notices::take_for_drawing() {
    std::lock_guard<std::mutex> hold(lock_);
    drawn_ = showing_locked();
    shown_ = posted_;
    if (!drawn_) {
        return std::nullopt;
    }
    return text_;
}

}  // namespace host
