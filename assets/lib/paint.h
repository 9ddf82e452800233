// What a fill puts into each pixel it covers: one index, or a shader picking one per pixel.
//
//   fill_rect(img, r, 7);                                     // flat
//   fill_rect(img, r, vertical_gradient(Ramp{32, 63}, 0, 199)); // shaded (shade.h)
//   fill_rect(img, r, [](int x, int y) { return uint8_t((x ^ y) & 1 ? 5 : 6); });
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <utility>

namespace assetlib {

using Shader = std::function<uint8_t(int x, int y)>;

struct Paint {
    Paint(int index) : index_(static_cast<uint8_t>(index)) {}
    template <class F>
    requires std::invocable<F, int, int> &&(!std::convertible_to<F, int>)Paint(F shader)
        : shader_(std::move(shader)) {}

    uint8_t at(int x, int y) const { return shader_ ? shader_(x, y) : index_; }

  private:
    uint8_t index_ = 0;
    Shader shader_;
};

}  // namespace assetlib
