// The console: text written by a program goes through the BIOS teletype in the current text
// colour, and each line is also echoed to the process's standard output.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

inline constexpr uint8_t kLightGrey = 7;
inline constexpr uint8_t kLightRed = 12;

void console_write(const std::string& text);
void console_write_line(const std::string& text);
void console_set_colour(uint8_t attribute);
void console_clear();
// Ends a line left open on standard output (at exit).
void console_flush();

// The run-time error report of the language's run-time library: "Runtime error NNN at
// XXXX:YYYY." on the console after the exit routines, exit code NNN.
inline constexpr uint8_t kRuntimeFileNotFound = 2;
inline constexpr uint8_t kRuntimeFileAccessDenied = 5;
inline constexpr uint8_t kRuntimeDiskRead = 100;
inline constexpr uint8_t kRuntimeDiskWrite = 101;
inline constexpr uint8_t kRuntimeFileNotOpen = 103;
inline constexpr uint8_t kRuntimeHeapOverflow = 203;
[[noreturn]] void runtime_error(uint8_t code);

}  // namespace pc
