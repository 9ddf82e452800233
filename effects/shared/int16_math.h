// The effects' integer arithmetic, named: 16-bit products that wrap, arithmetic shifts,
// divisions that truncate toward zero, angles kept in 0..360.
#pragma once

#include <cstdint>

namespace fx {

// The low 16 bits of a value, as a signed 16-bit integer.
constexpr int16_t Wrap16(int32_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}
// A 16-bit product: the low 16 bits of a x b.
constexpr int16_t Mul16(int32_t a, int32_t b) {
    return Wrap16(static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)));
}
// Arithmetic shift right: division by 2^n rounding toward minus infinity.
constexpr int32_t Sar(int32_t value, int n) {
    return value >= 0 ? value >> n : ~(~value >> n);
}
// Signed division truncating toward zero; a zero divisor gives 0 instead of a fault.
constexpr int32_t DivTrunc(int32_t a, int32_t b) {
    return b == 0 ? 0 : a / b;
}
constexpr int16_t Div16(int32_t a, int32_t b) {
    return Wrap16(DivTrunc(Wrap16(a), Wrap16(b)));
}
// Angles: above 360 loses 360, below 0 gains 360 (one correction, as the effects apply it).
constexpr int16_t WrapAngle(int32_t angle) {
    if (angle > 360) {
        angle -= 360;
    }
    if (angle < 0) {
        angle += 360;
    }
    return static_cast<int16_t>(angle);
}

}  // namespace fx
