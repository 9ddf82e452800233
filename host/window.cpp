// SDL2 window. The picture is scaled nearest-neighbour to the largest integer multiple that
// fits, then linearly to the 4:3 rectangle, so pixels stay sharp at any window size: on the
// GPU where there is one (host/gpu_scale.h), else by the CPU into the window's surface
// (host/sharp_scale.h).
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
#include "host/gpu_scale.h"
#include "host/renderer_choice.h"
#include "host/replay_journal.h"
#include "host/screen_fit.h"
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
Renderer g_kind = Renderer::software;
SDL_Renderer* g_renderer = nullptr;  // the GPU path only
GpuScale g_gpu;
SharpScale g_scale;
std::vector<uint32_t> g_staging;  // the software path, for a surface not in 32-bit RGB
// The surface size whose borders were last cleared; a width of 0 makes the next software draw
// clear them again.
int g_surface_w = 0, g_surface_h = 0;
// Number of the last frame taken from the ring, -1 until there is one; redraws and screenshots
// wait for it.
int64_t g_shown = -1;
uint64_t g_shown_hash = 0;
bool g_fullscreen = false;
// The window's own copy of the frame, so that a redraw or a screenshot does not depend on the
// ring, whose slots are reused.
std::unique_ptr<pc::FrameSlot> g_frame;
bool g_key_pressed = false;
SDL_Texture* g_notice = nullptr;  // the GPU path: the notice over the picture
int g_notice_w = 0, g_notice_h = 0;

// The largest 4:3 rectangle centred in the output.
SDL_Rect picture_rect(int out_w, int out_h) {
    SDL_Rect dest{0, 0, out_w, out_h};
    // The shapes are compared by cross-multiplying, which stays in integers. 1920x1080 gives 5760
    // > 4320, so the height decides: 1440 wide with 240 left on either side. 1000x1000 gives 3000
    // < 4000, so the width decides: 750 high, 125 from the top.
    if (out_w * 3 > out_h * 4) {
        dest.w = out_h * 4 / 3;
        dest.x = (out_w - dest.w) / 2;
    } else {
        dest.h = out_w * 3 / 4;
        dest.y = (out_h - dest.h) / 2;
    }
    return dest;
}

// Packs the palette into opaque ARGB words, the first component of each triplet in bits 16 to 23.
// It is worked out for every draw because the palette travels with the frame.
void frame_colours(uint32_t* colours) {
    for (int i = 0; i < 256; ++i) {
        colours[i] = 0xFF000000u | (widen6(g_frame->palette[i * 3]) << 16) |
                     (widen6(g_frame->palette[i * 3 + 1]) << 8) |
                     widen6(g_frame->palette[i * 3 + 2]);
    }
}

// On the GPU the notice is a texture of its own over the picture, filled only while it shows.
void draw_notice_gpu(const SDL_Rect& dest) {
    if (!window_notice_showing()) {
        draw_window_notice(nullptr, 0, 0, 0);  // an expired notice is gone from this picture on
        return;
    }
    // The texture is kept from draw to draw and made anew only when the picture's rectangle
    // changes size, so that one notice pixel stays one output pixel.
    if (g_notice == nullptr || g_notice_w != dest.w || g_notice_h != dest.h) {
        if (g_notice != nullptr) {
            SDL_DestroyTexture(g_notice);
        }
        g_notice = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, dest.w, dest.h);
        g_notice_w = dest.w;
        g_notice_h = dest.h;
        // Without a texture the picture still goes out, only lacking its notice; the null pointer
        // makes the next draw try again.
        if (g_notice == nullptr) {
            return;
        }
        SDL_SetTextureBlendMode(g_notice, SDL_BLENDMODE_BLEND);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(g_notice, nullptr, &pixels, &pitch) != 0) {
        return;
    }
    // A locked streaming texture does not promise its old contents, so each row is cleared first.
    // Zero is also fully transparent, which lets the picture through wherever the notice does not
    // draw.
    std::memset(pixels, 0, static_cast<size_t>(pitch) * dest.h);
    draw_window_notice(static_cast<uint8_t*>(pixels), pitch, dest.w, dest.h);
    SDL_UnlockTexture(g_notice);
    SDL_RenderCopy(g_renderer, g_notice, nullptr, &dest);
}

// Draws the kept frame through the renderer. Everything that can fail comes before the first draw
// call, so a false return means nothing was presented and present can turn to the software path.
bool present_gpu(const uint32_t* colours) {
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(g_renderer, &out_w, &out_h);
    const SDL_Rect dest = picture_rect(out_w, out_h);
    if (dest.w <= 0 || dest.h <= 0 ||
        !gpu_scale_prepare(g_gpu, g_renderer, g_frame->width, g_frame->height, dest.w, dest.h) ||
        !gpu_scale_upload(g_gpu, g_frame->pixels, colours)) {
        return false;
    }
    gpu_scale_draw(g_gpu, dest);
    draw_notice_gpu(dest);
    SDL_RenderPresent(g_renderer);
    return true;
}

// The CPU scales straight into the window's own surface: no texture, no second copy.
void present_software(const uint32_t* colours) {
    // Asked for at every draw, since SDL replaces the window's surface when the window changes
    // size and the old pointer is then no longer valid.
    SDL_Surface* surface = SDL_GetWindowSurface(g_window);
    if (surface == nullptr) {
        return;
    }
    const SDL_Rect dest = picture_rect(surface->w, surface->h);
    if (dest.w <= 0 || dest.h <= 0 || SDL_LockSurface(surface) != 0) {
        return;
    }
    // Ordinary draws touch only the 4:3 rectangle. The borders around it are cleared once for each
    // new size, or when window_pump has zeroed the remembered width.
    const bool resized = surface->w != g_surface_w || surface->h != g_surface_h;
    if (resized) {
        std::memset(surface->pixels, 0, static_cast<size_t>(surface->pitch) * surface->h);
        g_surface_w = surface->w;
        g_surface_h = surface->h;
    }
    prepare_sharp_scale(g_scale, g_frame->width, g_frame->height, dest.w, dest.h);
    const uint32_t format = surface->format->format;
    // Address of the picture's top left pixel. Rows are stepped by the surface's pitch, which may
    // be larger than its width in bytes.
    auto* origin = static_cast<uint8_t*>(surface->pixels) +
                   static_cast<size_t>(dest.y) * surface->pitch +
                   static_cast<size_t>(dest.x) * surface->format->BytesPerPixel;
    // Both formats keep red, green and blue where the scaler's 32-bit words have them, so it can
    // write into the surface directly. Any other format is scaled and given its notice in
    // g_staging, then converted in one go.
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        sharp_scale(g_scale, g_frame->pixels, colours, origin, surface->pitch);
        draw_window_notice(origin, surface->pitch, dest.w, dest.h);
    } else {
        g_staging.resize(static_cast<size_t>(dest.w) * dest.h);
        auto* staging = reinterpret_cast<uint8_t*>(g_staging.data());
        sharp_scale(g_scale, g_frame->pixels, colours, staging, dest.w * 4);
        draw_window_notice(staging, dest.w * 4, dest.w, dest.h);
        SDL_ConvertPixels(dest.w, dest.h, SDL_PIXELFORMAT_ARGB8888, g_staging.data(), dest.w * 4,
                          format, origin, surface->pitch);
    }
    SDL_UnlockSurface(surface);
    // After a clear the borders have to reach the screen too; otherwise sending the picture's
    // rectangle is enough.
    if (resized) {
        SDL_UpdateWindowSurface(g_window);
    } else {
        SDL_UpdateWindowSurfaceRects(g_window, &dest, 1);
    }
}

void present() {
    uint32_t colours[256];
    frame_colours(colours);
    if (g_kind == Renderer::gpu && present_gpu(colours)) {
        return;
    }
    present_software(colours);
}

// Takes the newest frame from the ring, if there is a new one, and draws when the picture changed
// or the notice needs it. Frames published between two calls are skipped, apart from the last.
// Returns whether it drew.
bool show_newest() {
    const pc::FrameRing& ring = pc::m().frames;
    // A count, not an index: the newest frame is number written - 1, and the remainder finds its
    // slot in the ring.
    const int64_t written = ring.written.load();
    if (written == 0) {
        return false;
    }
    const pc::FrameSlot& slot = ring.slots[(written - 1) % pc::kFrameSlots];
    bool changed = false;
    // When the slot cannot be read, g_shown keeps its old value, so the next call tries again.
    if (slot.number != g_shown && pc::read_frame_slot(slot, *g_frame)) {
        g_shown = g_frame->number;
        // A picture that did not change since the last one shown is not drawn again.
        const uint64_t hash = frame_hash(*g_frame);
        changed = hash != g_shown_hash;
        g_shown_hash = hash;
        // Journalled for each frame taken, also when the same picture as before means nothing is
        // drawn.
        journal_frame(g_shown, hash);
    }
    // A due notice forces a draw over an unchanged picture, but only once there is a frame to draw
    // it on.
    if (!changed && !(g_shown >= 0 && window_notice_due())) {
        return false;
    }
    present();
    return true;
}

// Made from the kept frame, not read back from the screen, so the notice is not in it. The window
// only supplies the size, in real pixels and not in the units of a high-DPI desktop.
void screenshot() {
    if (g_shown < 0) {
        return;
    }
    int out_w = 0, out_h = 0;
    if (g_renderer != nullptr) {
        SDL_GetRendererOutputSize(g_renderer, &out_w, &out_h);
    } else {
        SDL_GetWindowSizeInPixels(g_window, &out_w, &out_h);
    }
    const SDL_Rect shown = picture_rect(out_w, out_h);
    capture_screenshot(*g_frame, shown.w, shown.h);
}

void pass_key(const SDL_KeyboardEvent& key, bool release) {
    const ScanCode sc = pc_scan_code(key.keysym.scancode);
    // Code 0 marks a host key without a counterpart on the machine. Repeated presses do go
    // through, so a key held down sends its code again at the host's repeat rate.
    if (sc.code == 0 || (key.repeat && release)) {
        return;
    }
    // The prefix goes ahead of the code on press and release alike, and the journal gets the same
    // bytes in the same order as the machine.
    if (sc.extended) {
        pc::queue_scan_code(kExtendedPrefix);
        journal_key(kExtendedPrefix);
    }
    const auto code = static_cast<uint8_t>(sc.code | (release ? pc::kBreakBit : 0));
    pc::queue_scan_code(code);
    journal_key(code);
}

// With a GPU the renderer scales; without one no OpenGL driver is ever loaded: the choice is
// made from what the system shows before any renderer exists.
void choose_rendering() {
    // The facts are gathered from the window, so it must exist by now.
    g_kind = choose_renderer(gather_renderer_facts(g_window));
    if (g_kind == Renderer::gpu) {
        g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_ACCELERATED);
        if (g_renderer != nullptr && gpu_scale_supported(g_renderer)) {
            return;
        }
        // SDL does not let a window have both a renderer and a surface drawn by hand, so the
        // rejected renderer has to go before the software path can work.
        if (g_renderer != nullptr) {
            SDL_DestroyRenderer(g_renderer);
            g_renderer = nullptr;
        }
        g_kind = Renderer::software;
    }
    // Both hints must be in place before the first SDL_GetWindowSurface, which comes with the
    // first software draw.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Otherwise SDL would back the window's surface with an OpenGL renderer of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// The scale the window opens at: the one asked for, lowered to fit the screen's usable area.
int window_scale(const WindowSettings& settings) {
    SDL_Rect usable{};
    // Full screen ignores the scale, and without known bounds there is nothing to fit to: either
    // way the scale asked for stands.
    if (settings.fullscreen || SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return settings.scale;
    }
    const int scale = fitting_scale(settings.scale, usable.w, usable.h);
    if (scale != settings.scale) {
        std::fprintf(stderr,
                     "pcrun: a window at scale %d (%dx%d) does not fit the screen's usable area "
                     "(%dx%d): scale %d (%dx%d)\n",
                     settings.scale, kWindowUnitWidth * settings.scale,
                     kWindowUnitHeight * settings.scale, usable.w, usable.h, scale,
                     kWindowUnitWidth * scale, kWindowUnitHeight * scale);
    }
    return scale;
}
}  // namespace

// Brings up SDL, the window, the way of drawing and the frame buffer, in that order, as each step
// needs the one before. Returns an error text, empty on success. Nothing is drawn until
// window_pump finds a frame.
std::string window_open(const WindowSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return SDL_GetError();
    }
    // The display's bounds can be asked for only after the video subsystem is up.
    const int scale = window_scale(settings);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    g_window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         kWindowUnitWidth * scale, kWindowUnitHeight * scale, flags);
    if (g_window == nullptr) {
        return SDL_GetError();
    }
    g_fullscreen = settings.fullscreen;
    choose_rendering();
    g_frame = std::make_unique<pc::FrameSlot>();
    return {};
}

// Waits for the first event only, then empties the queue without waiting, and looks for a new
// frame once at the end. A burst of key events therefore costs one look at the ring, not one each.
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
                        // No surface is 0 wide, so the next software draw takes the size for a new
                        // one.
                        g_surface_w = 0;  // borders and all drawn again
                        if (g_shown >= 0) {
                            // Drawn from the kept frame, so the picture comes back even when the
                            // machine publishes nothing new.
                            present();
                        }
                    }
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    const bool down = e.type == SDL_KEYDOWN;
                    const Uint16 mod = e.key.keysym.mod;
                    const SDL_Scancode sc = e.key.keysym.scancode;
                    // The host's combinations are tested before the machine sees the key. Each
                    // branch also takes the release and the repeats, so they are not passed on,
                    // but acts only on the first press; otherwise holding the keys would toggle
                    // again and again.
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
                        // Reached only by keys that neither the window nor the transport took.
                        // Releases and repeats do not count as a press.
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
    // Does nothing before the window is open or after it is closed.
    if (g_window != nullptr) {
        SDL_SetWindowTitle(g_window, title.c_str());
    }
}

// Reading clears the flag, so several presses between two calls are reported as one.
bool window_take_key_press() {
    const bool pressed = g_key_pressed;
    g_key_pressed = false;
    return pressed;
}

void window_close() {
    // Destroying a renderer also frees its textures, so the notice and the scaler's textures are
    // released first, while their pointers still hold good.
    if (g_notice != nullptr) {
        SDL_DestroyTexture(g_notice);
        g_notice = nullptr;
    }
    gpu_scale_release(g_gpu);
    if (g_renderer != nullptr) {
        SDL_DestroyRenderer(g_renderer);
    }
    if (g_window != nullptr) {
        SDL_DestroyWindow(g_window);
    }
    g_renderer = nullptr;
    g_window = nullptr;
}

}  // namespace host
