// Code page 437, the character set of the PC's text mode, against Unicode.
#pragma once

#include <cstdint>
#include <optional>

namespace closing {

char32_t cp437_to_unicode(uint8_t code);
std::optional<uint8_t> unicode_to_cp437(char32_t c);

}  // namespace closing
