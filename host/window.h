// The window: the newest published frame at 4:3 with sharp pixels, and the notice over it.
// The picture is scaled nearest-neighbour to the largest integer multiple that fits, then
// linearly to the 4:3 rectangle, so pixels stay sharp at any window size: on the GPU where
// there is one (host/gpu_scale.h), else by the CPU into the window's surface
// (host/sharp_scale.h).
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/notices.h"
#include "host/gpu_scale.h"
#include "host/renderer_choice.h"
#include "host/sharp_scale.h"
#include "pc/machine.h"

namespace host {

struct WindowSettings {
    bool fullscreen = false;
    int scale = 3;
    std::string title = "Korvelta";
};

// A frame the window took from the ring.
struct ShownFrame {
    int64_t number = -1;
    uint64_t hash = 0;
    bool fresh = false;  // not shown before
};

class Window {
  public:
    explicit Window(Notices& notices) : notices_(notices) {}
    ~Window() { close(); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    std::string open(const WindowSettings& settings);
    void close();
    // Takes the newest published frame and presents it when the picture or the notice changed.
    ShownFrame show_newest();
    // The window was resized or uncovered: borders and all drawn again.
    void redraw();
    // Lines over the top of the picture (the keys' help, where the run is); none to take them
    // away. Drawn at the next frame shown.
    void set_overlay(const std::vector<std::string>& lines);
    void toggle_fullscreen();
    void set_title(const std::string& title);
    // The picture on the screen, and its 4:3 size in the window; nullptr before the first.
    const pc::FrameSlot* shown() const;
    void shown_size(int& width, int& height) const;
    // An X server that goes away ends pcrun from inside Xlib: lost(data) runs then, instead of
    // Xlib's own exit, and must not return.
    void when_display_lost(void (*lost)(void* data), void* data);

  private:
    void frame_colours(uint32_t* colours) const;
    void draw_notice_gpu(const SDL_Rect& dest);
    void draw_texts(const std::optional<std::string>& notice, uint8_t* pixels, int pitch, int width,
                    int height) const;
    bool present_gpu(const uint32_t* colours);
    void present_software(const uint32_t* colours);
    void present();
    void choose_rendering();

    Notices& notices_;
    SDL_Window* window_ = nullptr;
    Renderer kind_ = Renderer::software;
    SDL_Renderer* renderer_ = nullptr;  // the GPU path only
    GpuScale gpu_;
    SharpScale scale_;
    std::vector<uint32_t> staging_;  // the software path, for a surface not in 32-bit RGB
    int surface_w_ = 0, surface_h_ = 0;
    int64_t shown_ = -1;
    uint64_t shown_hash_ = 0;
    bool fullscreen_ = false;
    std::unique_ptr<pc::FrameSlot> frame_;
    SDL_Texture* notice_ = nullptr;  // the GPU path: the notice over the picture
    int notice_w_ = 0, notice_h_ = 0;
    std::vector<std::string> overlay_;
    // The machine's 8x8 font, its own copy: the texts are drawn while a seek replaces the
    // machine.
    std::array<uint8_t, sizeof pc::Machine::font_8x8> font_{};
    bool overlay_due_ = false;  // changed since the picture was last presented
    void* x11_ = nullptr;       // libX11, while it serves the display-lost handler
    void (*lost_)(void*) = nullptr;
    void* lost_data_ = nullptr;
};

}  // namespace host
