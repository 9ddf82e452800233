// The closing screen as the text mode holds it: 80 x 25 cells of character and attribute,
// composed from a UTF-8 picture and a colour map kept as text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace closing {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kPictureRows = kRows - 1;  // the last row is left to the cursor
inline constexpr uint8_t kBlankAttribute = 0x07;

using TextScreen = std::array<uint8_t, kColumns * kRows * 2>;

struct ScreenError {
    bool in_colours = false;  // else in the picture
    int line = 0;
    int column = 0;  // 0 when the whole line is meant
    std::string message;
};

struct ScreenResult {
    TextScreen screen{};
    std::optional<ScreenError> error;
};

ScreenResult compose_screen(std::string_view picture, std::string_view colours);

// Decodes one UTF-8 character at `at`, moving past it; nullopt on a malformed sequence.
std::optional<char32_t> next_utf8(std::string_view text, size_t& at);

}  // namespace closing
