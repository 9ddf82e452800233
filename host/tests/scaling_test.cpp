// The two ways the window scales: on the GPU (render target, then linear) and on the CPU in
// one pass. Both make the same sharp picture.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "host/gpu_scale.h"
#include "host/sharp_scale.h"

namespace {

struct Case {
    int source_width, source_height, width, height;
};

// A picture with hard edges everywhere: the blends at pixel seams are what is compared.
std::vector<uint8_t> checker(int w, int h) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            pixels[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>((x * 7 + y * 13) % 256);
        }
    }
    return pixels;
}

std::vector<uint32_t> colour_table() {
    std::vector<uint32_t> colours(256);
    for (uint32_t i = 0; i < 256; ++i) {
        colours[i] = 0xFF000000u | ((i * 37 % 256) << 16) | ((255 - i) << 8) | (i * 91 % 256);
    }
    return colours;
}

int channel_difference(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                         static_cast<int>((b >> shift) & 0xFF)));
    }
    return worst;
}

TEST(Scaling, TheGpuPictureIsTheCpuPicture) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    }
    const Case cases[] = {
        {320, 200, 960, 720},    // the default window: three times, then a little taller
        {320, 200, 1440, 1080},  // full screen at 1920x1080
        {720, 400, 960, 720},    // the text screen, linear only
        {320, 200, 640, 480},
    };
    const std::vector<uint32_t> colours = colour_table();
    for (const Case& c : cases) {
        SDL_Window* window =
            SDL_CreateWindow("scaling", 0, 0, c.width, c.height, SDL_WINDOW_HIDDEN);
        SDL_Renderer* renderer =
            window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (renderer == nullptr || !host::gpu_scale_supported(renderer)) {
            if (window != nullptr) {
                SDL_DestroyWindow(window);
            }
            SDL_Quit();
            GTEST_SKIP() << "no accelerated renderer with render targets";
        }
        const std::vector<uint8_t> pixels = checker(c.source_width, c.source_height);
        host::GpuScale gpu;
        ASSERT_TRUE(host::gpu_scale_prepare(gpu, renderer, c.source_width, c.source_height, c.width,
                                            c.height));
        ASSERT_TRUE(host::gpu_scale_upload(gpu, pixels.data(), colours.data()));
        const SDL_Rect dest{0, 0, c.width, c.height};
        host::gpu_scale_draw(gpu, dest);
        std::vector<uint32_t> from_gpu(static_cast<size_t>(c.width) * c.height);
        ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, from_gpu.data(),
                                       c.width * 4),
                  0)
            << SDL_GetError();

        host::SharpScale cpu;
        host::prepare_sharp_scale(cpu, c.source_width, c.source_height, c.width, c.height);
        std::vector<uint32_t> from_cpu(from_gpu.size());
        host::sharp_scale(cpu, pixels.data(), colours.data(),
                          reinterpret_cast<uint8_t*>(from_cpu.data()), c.width * 4);

        // The GPU weighs its blends in its own fixed point: a few steps of 255 apart at the
        // seams, nowhere more, and the same everywhere else.
        int worst = 0;
        size_t apart = 0;
        for (size_t i = 0; i < from_cpu.size(); ++i) {
            const int d = channel_difference(from_gpu[i], from_cpu[i]);
            worst = std::max(worst, d);
            apart += d > 2 ? 1 : 0;
        }
        EXPECT_LE(worst, 4) << c.source_width << "x" << c.source_height << " to " << c.width << "x"
                            << c.height;
        EXPECT_LT(apart, from_cpu.size() / 100) << c.width << "x" << c.height;
        host::gpu_scale_release(gpu);
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
    }
    SDL_Quit();
}

}  // namespace
