// The processor class a program's flags-register test finds (--cpu).
#pragma once

#include <cstdint>

namespace pc {

// The flags word after the program tried to clear (set = false) or set (set = true) bits
// 12..15, as the processor of the machine leaves them: an 8086 keeps them all set, an 80286
// in real mode keeps them all clear, an 80386 lets them change.
uint16_t cpu_flags_after(bool set_top_bits);

}  // namespace pc
