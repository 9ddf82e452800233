// SDL2 window. The picture is scaled nearest-neighbour to the largest integer multiple that
// fits, then linearly to the 4:3 rectangle (host/sharp_scale.h), so pixels stay sharp at any
// window size.
// Host keys: Alt+Enter full screen, Ctrl+F5 screenshot, Ctrl+F6 / Ctrl+F7 start and stop a WAV
// / a video, Ctrl+F9 or closing the window quits; the transport's keys (host/transport.h).
#include "host/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/frame_image.h"
#include "host/replay_journal.h"
#include "host/sdl_keys.h"
#include "host/sharp_scale.h"
#include "host/transport.h"
#include "host/window_capture.h"
#include "host/window_notice.h"
#include "pc/frame_ring.h"
#include "pc/keyboard.h"
#include "pc/machine.h"

namespace host {
namespace {
constexpr uint8_t kExtendedPrefix = 0xE0;

SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_output = nullptr;
int g_output_w = 0, g_output_h = 0;
SharpScale g_scale;
int64_t g_shown = -1;
uint64_t g_shown_hash = 0;
bool g_fullscreen = false;
std::unique_ptr<pc::FrameSlot> g_frame;
bool g_key_pressed = false;

// True when the renderer's OpenGL is rendered in software (Mesa's llvmpipe, as under Xvfb).
bool emulated_gpu() {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(g_renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
    if (name == nullptr) {
        return false;
    }
    const std::string renderer(reinterpret_cast<const char*>(name));
    return renderer.find("llvmpipe") != std::string::npos ||
           renderer.find("softpipe") != std::string::npos ||
           renderer.find("Software") != std::string::npos;
}

void ensure_texture(int w, int h) {
    if (g_output == nullptr || w != g_output_w || h != g_output_h) {
        if (g_output != nullptr) {
            SDL_DestroyTexture(g_output);
        }
        g_output = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, w, h);
        g_output_w = w;
        g_output_h = h;
    }
}

void present() {
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(g_renderer, &out_w, &out_h);
    SDL_Rect dest{0, 0, out_w, out_h};
    if (out_w * 3 > out_h * 4) {
        dest.w = out_h * 4 / 3;
        dest.x = (out_w - dest.w) / 2;
    } else {
        dest.h = out_w * 3 / 4;
        dest.y = (out_h - dest.h) / 2;
    }
    if (dest.w <= 0 || dest.h <= 0) {
        return;
    }
    // The picture is scaled here, once, to the window's own size: the renderer only copies.
    ensure_texture(dest.w, dest.h);
    prepare_sharp_scale(g_scale, g_frame->width, g_frame->height, dest.w, dest.h);
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = 0xFF000000u | (widen6(g_frame->palette[i * 3]) << 16) |
                     (widen6(g_frame->palette[i * 3 + 1]) << 8) |
                     widen6(g_frame->palette[i * 3 + 2]);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (g_output == nullptr || SDL_LockTexture(g_output, nullptr, &pixels, &pitch) != 0) {
        return;
    }
    sharp_scale(g_scale, g_frame->pixels, colours, static_cast<uint8_t*>(pixels), pitch);
    draw_window_notice(static_cast<uint8_t*>(pixels), pitch, dest.w, dest.h);
    SDL_UnlockTexture(g_output);
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_renderer);
    SDL_RenderCopy(g_renderer, g_output, nullptr, &dest);
    SDL_RenderPresent(g_renderer);
}

bool show_newest() {
    const pc::FrameRing& ring = pc::m().frames;
    const int64_t written = ring.written.load();
    if (written == 0) {
        return false;
    }
    const pc::FrameSlot& slot = ring.slots[(written - 1) % pc::kFrameSlots];
    bool changed = false;
    if (slot.number != g_shown && pc::read_frame_slot(slot, *g_frame)) {
        g_shown = g_frame->number;
        // A picture that did not change since the last one shown is not drawn again.
        const uint64_t hash = frame_hash(*g_frame);
        changed = hash != g_shown_hash;
        g_shown_hash = hash;
        journal_frame(g_shown, hash);
    }
    if (!changed && !(g_shown >= 0 && window_notice_due())) {
        return false;
    }
    present();
    return true;
}

void screenshot() {
    if (g_shown < 0) {
        return;
    }
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(g_renderer, &out_w, &out_h);
    const int width = std::min(out_w, out_h * 4 / 3);
    capture_screenshot(*g_frame, width, width * 3 / 4);
}

void pass_key(const SDL_KeyboardEvent& key, bool release) {
    const ScanCode sc = pc_scan_code(key.keysym.scancode);
    if (sc.code == 0 || (key.repeat && release)) {
        return;
    }
    if (sc.extended) {
        pc::queue_scan_code(kExtendedPrefix);
        journal_key(kExtendedPrefix);
    }
    const auto code = static_cast<uint8_t>(sc.code | (release ? pc::kBreakBit : 0));
    pc::queue_scan_code(code);
    journal_key(code);
}
}  // namespace

std::string window_open(const WindowSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return SDL_GetError();
    }
    const int w = 320 * settings.scale;
    const int h = 240 * settings.scale;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    g_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (g_window == nullptr) {
        return SDL_GetError();
    }
    g_fullscreen = settings.fullscreen;
    g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_ACCELERATED);
    if (g_renderer != nullptr && emulated_gpu()) {
        // OpenGL drawn by the CPU costs far more than SDL's own software renderer.
        SDL_DestroyRenderer(g_renderer);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        g_renderer = nullptr;
    }
    if (g_renderer == nullptr) {
        g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (g_renderer == nullptr) {
        return SDL_GetError();
    }
    g_frame = std::make_unique<pc::FrameSlot>();
    return {};
}

bool window_pump(int timeout_ms) {
    SDL_Event e;
    bool keep = true;
    if (SDL_WaitEventTimeout(&e, timeout_ms)) {
        do {
            switch (e.type) {
                case SDL_QUIT:
                    keep = false;
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                        e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                        if (g_shown >= 0) {
                            present();
                        }
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    const bool down = e.type == SDL_KEYDOWN;
                    const Uint16 mod = e.key.keysym.mod;
                    const SDL_Scancode sc = e.key.keysym.scancode;
                    if ((mod & KMOD_ALT) && sc == SDL_SCANCODE_RETURN) {
                        if (down && !e.key.repeat) {
                            g_fullscreen = !g_fullscreen;
                            SDL_SetWindowFullscreen(
                                g_window, g_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                        }
                    } else if ((mod & KMOD_CTRL) && sc == SDL_SCANCODE_F5) {
                        if (down && !e.key.repeat) {
                            screenshot();
                        }
                    } else if ((mod & KMOD_CTRL) && sc == SDL_SCANCODE_F6) {
                        if (down && !e.key.repeat) {
                            capture_toggle_wav();
                        }
                    } else if ((mod & KMOD_CTRL) && sc == SDL_SCANCODE_F7) {
                        if (down && !e.key.repeat) {
                            capture_toggle_video();
                        }
                    } else if ((mod & KMOD_CTRL) && sc == SDL_SCANCODE_F9) {
                        keep = false;
                    } else if (!transport_key(e.key)) {
                        g_key_pressed = g_key_pressed || (down && !e.key.repeat);
                        pass_key(e.key, !down);
                    }
                    break;
                }
                default:
                    break;
            }
        } while (SDL_PollEvent(&e));
    }
    show_newest();
    return keep;
}

void window_set_title(const std::string& title) {
    if (g_window != nullptr) {
        SDL_SetWindowTitle(g_window, title.c_str());
    }
}

bool window_take_key_press() {
    const bool pressed = g_key_pressed;
    g_key_pressed = false;
    return pressed;
}

void window_close() {
    if (g_output != nullptr) {
        SDL_DestroyTexture(g_output);
    }
    if (g_renderer != nullptr) {
        SDL_DestroyRenderer(g_renderer);
    }
    if (g_window != nullptr) {
        SDL_DestroyWindow(g_window);
    }
    g_output = nullptr;
    g_renderer = nullptr;
    g_window = nullptr;
}

}  // namespace host
