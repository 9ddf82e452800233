/*
 * Shows the machine's newest frame in an SDL window, scaled into the largest centred 4:3
 * rectangle, with an overlay and notices drawn over it. show_newest copies a frame out of the ring
 * into frame_, and present draws from that copy, through the GPU renderer or by the CPU into the
 * window's surface. Changed texts are only marked as due and reach the screen with the next
 * show_newest or redraw. open has to succeed before frames are shown, since it makes the window,
 * the frame buffer and the font copy.
 */
#include "host/window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/frame_image.h"
#include "host/screen_fit.h"
#include "host/window_notice.h"
#include "pc/frame_ring.h"
#include "pc/machine.h"

namespace host {
namespace {
// SDL tries these in the order given, X11 first.
constexpr const char* kDesktopDrivers = "x11,wayland";
// The largest 4:3 rectangle centred in the output.
SDL_Rect picture_rect(int out_w, int out_h) {
    SDL_Rect dest{0, 0, out_w, out_h};
    // Cross-multiplied, so no fraction is lost in the comparison. 1920x1080 is too wide (5760 >
    // 4320) and gives 1440x1080 at x = 240; 1280x1024 is too tall and gives 1280x960 at y = 32.
    if (out_w * 3 > out_h * 4) {
        dest.w = out_h * 4 / 3;
        dest.x = (out_w - dest.w) / 2;
    } else {
        dest.h = out_w * 3 / 4;
        dest.y = (out_h - dest.h) / 2;
    }
    return dest;
}

}  // namespace

// Packs the palette's red, green and blue entries into 256 opaque ARGB words, which is the room
// the caller must provide. Both ways of drawing take their colours from this table.
void Window::frame_colours(uint32_t* colours) const {
    for (int i = 0; i < 256; ++i) {
        colours[i] = 0xFF000000u | (widen6(frame_->palette[i * 3]) << 16) |
                     (widen6(frame_->palette[i * 3 + 1]) << 8) | widen6(frame_->palette[i * 3 + 2]);
    }
}

// pixels is the top left corner of the picture, not of the window, and pitch is in bytes. The
// overlay goes to the top and the notice to the bottom, so both can be up at once. The caller
// takes the notice from notices_ and hands it in.
void Window::draw_texts(const std::optional<std::string>& notice, uint8_t* pixels, int pitch,
                        int width, int height) const {
    const uint8_t* font = font_.data();
    if (!overlay_.empty()) {
        draw_text_box(overlay_, TextPlace::top, font, pixels, pitch, width, height);
    }
    if (notice) {
        draw_text_box({*notice}, TextPlace::bottom, font, pixels, pitch, width, height);
    }
}

// On the GPU the texts are a texture of their own over the picture, filled only while shown.
void Window::draw_notice_gpu(const SDL_Rect& dest) {
    const std::optional<std::string> text = notices_.take_for_drawing();
    if (!text && overlay_.empty()) {
        return;  // an expired notice is gone from this picture on
    }
    // The texture is kept from one drawing to the next and made anew only when the picture's size
    // changes. If creation fails, notice_ stays null, so the next drawing with a text tries again.
    if (notice_ == nullptr || notice_w_ != dest.w || notice_h_ != dest.h) {
        if (notice_ != nullptr) {
            SDL_DestroyTexture(notice_);
        }
        notice_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, dest.w, dest.h);
        notice_w_ = dest.w;
        notice_h_ = dest.h;
        if (notice_ == nullptr) {
            return;
        }
        SDL_SetTextureBlendMode(notice_, SDL_BLENDMODE_BLEND);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(notice_, nullptr, &pixels, &pitch) != 0) {
        return;
    }
    // A locked streaming texture does not promise its old contents, so every pixel is written.
    // Zero is fully transparent, and with blending on the picture shows through wherever no text
    // is drawn.
    std::memset(pixels, 0, static_cast<size_t>(pitch) * dest.h);
    draw_texts(text, static_cast<uint8_t*>(pixels), pitch, dest.w, dest.h);
    SDL_UnlockTexture(notice_);
    SDL_RenderCopy(renderer_, notice_, nullptr, &dest);
}

// False means that nothing was presented: the picture rectangle is empty, or the scaler could not
// be prepared or filled. The checks run in that order, so the upload comes only after a successful
// prepare.
bool Window::present_gpu(const uint32_t* colours) {
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    const SDL_Rect dest = picture_rect(out_w, out_h);
    if (dest.w <= 0 || dest.h <= 0 ||
        !gpu_scale_prepare(gpu_, renderer_, frame_->width, frame_->height, dest.w, dest.h) ||
        !gpu_scale_upload(gpu_, frame_->pixels, colours)) {
        return false;
    }
    gpu_scale_draw(gpu_, dest);
    draw_notice_gpu(dest);
    SDL_RenderPresent(renderer_);
    return true;
}

// The CPU scales straight into the window's own surface: no texture, no second copy.
void Window::present_software(const uint32_t* colours) {
    // Asked for at each drawing, because a resize makes the earlier surface invalid.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        return;
    }
    const SDL_Rect dest = picture_rect(surface->w, surface->h);
    if (dest.w <= 0 || dest.h <= 0 || SDL_LockSurface(surface) != 0) {
        return;
    }
    // The bars beside the picture are blackened only when the surface's size differs from the
    // remembered one. Other drawings touch just the picture's rectangle.
    const bool resized = surface->w != surface_w_ || surface->h != surface_h_;
    if (resized) {
        std::memset(surface->pixels, 0, static_cast<size_t>(surface->pitch) * surface->h);
        surface_w_ = surface->w;
        surface_h_ = surface->h;
    }
    prepare_sharp_scale(scale_, frame_->width, frame_->height, dest.w, dest.h);
    const std::optional<std::string> notice = notices_.take_for_drawing();
    const uint32_t format = surface->format->format;
    // The address of the picture's top left pixel: whole rows down by pitch, then pixels across by
    // their size in bytes.
    auto* origin = static_cast<uint8_t*>(surface->pixels) +
                   static_cast<size_t>(dest.y) * surface->pitch +
                   static_cast<size_t>(dest.x) * surface->format->BytesPerPixel;
    // Both formats hold red, green and blue in the same bits of a 32-bit word and differ only in
    // the top byte, so the scaler can write straight into the surface. Other formats are scaled
    // and lettered in staging_ first, then converted into place.
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        sharp_scale(scale_, frame_->pixels, colours, origin, surface->pitch);
        draw_texts(notice, origin, surface->pitch, dest.w, dest.h);
    } else {
        // Staging rows are packed with no padding, hence the pitch of dest.w * 4 bytes. The texts
        // are drawn before the conversion, while the pixels are still ARGB.
        staging_.resize(static_cast<size_t>(dest.w) * dest.h);
        auto* staging = reinterpret_cast<uint8_t*>(staging_.data());
        sharp_scale(scale_, frame_->pixels, colours, staging, dest.w * 4);
        draw_texts(notice, staging, dest.w * 4, dest.w, dest.h);
        SDL_ConvertPixels(dest.w, dest.h, SDL_PIXELFORMAT_ARGB8888, staging_.data(), dest.w * 4,
                          format, origin, surface->pitch);
    }
    SDL_UnlockSurface(surface);
    // After the bars were cleared the whole window has to be sent; otherwise the picture's
    // rectangle is enough.
    if (resized) {
        SDL_UpdateWindowSurface(window_);
    } else {
        SDL_UpdateWindowSurfaceRects(window_, &dest, 1);
    }
}

// Needs a frame in frame_: the callers make sure of it through shown_ or by having just read one.
void Window::present() {
    uint32_t colours[256];
    frame_colours(colours);
    if (kind_ == Renderer::gpu && present_gpu(colours)) {
        return;
    }
    present_software(colours);
}

// Takes at most one new frame a call. The result is marked fresh for each newly read frame, even
// when its picture equals the last one and is not drawn, so the caller can still note its number
// and hash.
ShownFrame Window::show_newest() {
    ShownFrame taken;
    const pc::FrameSlot* slot = pc::newest_frame_slot();
    if (slot == nullptr) {
        return taken;
    }
    bool changed = false;
    // If the slot cannot be read, shown_ keeps its old number, and the next call tries again.
    if (slot->number != shown_ && pc::read_frame_slot(*slot, *frame_)) {
        shown_ = frame_->number;
        // A picture that did not change since the last one shown is not drawn again.
        const uint64_t hash = frame_hash(*frame_);
        changed = hash != shown_hash_;
        shown_hash_ = hash;
        taken = {shown_, hash, true};
    }
    // A due notice or a changed overlay redraws the same picture. Before the first frame there is
    // nothing to draw them on, so overlay_due_ stays set until then.
    if (changed || (shown_ >= 0 && (notices_.due() || overlay_due_))) {
        overlay_due_ = false;
        present();
    }
    return taken;
}

// With a GPU the renderer scales; without one no OpenGL driver is ever loaded: the choice is
// made from what the system shows before any renderer exists.
void Window::choose_rendering() {
    kind_ = choose_renderer(gather_renderer_facts(window_));
    if (kind_ == Renderer::gpu) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (renderer_ != nullptr && gpu_scale_supported(renderer_)) {
            return;
        }
        // A renderer the scaler cannot use is destroyed before the software path takes the window.
        // renderer_ must be null from here on, since shown_size tests it to decide whom to ask for
        // the size.
        if (renderer_ != nullptr) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
        kind_ = Renderer::software;
    }
    // These hints have to be set before the window's surface is first asked for, which happens in
    // present_software.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Otherwise SDL would back the window's surface with an OpenGL renderer of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

namespace {
// The scale the window opens at: the one asked for, lowered to fit the screen's usable area.
int window_scale(const WindowSettings& settings) {
    SDL_Rect usable{};
    // Full screen takes the desktop's size, so the scale passes unchanged; it also does when SDL
    // cannot tell the usable area. The first display is the one measured.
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

// Returns an empty string on success, otherwise SDL's error text. The machine must already exist,
// because its font is read here.
std::string Window::open(const WindowSettings& settings) {
    // A desktop that cannot be reached is no reason to draw on the console instead (SDL would
    // go on to the next driver it has): a window or none, unless a driver was asked for.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, kDesktopDrivers);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return SDL_GetError();
    }
    // Asks for the display's bounds, so it has to come after the video subsystem is up.
    const int scale = window_scale(settings);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         kWindowUnitWidth * scale, kWindowUnitHeight * scale, flags);
    if (window_ == nullptr) {
        return SDL_GetError();
    }
    fullscreen_ = settings.fullscreen;
    choose_rendering();
    frame_ = std::make_unique<pc::FrameSlot>();
    // A copy of its own lets texts be drawn while a seek replaces the machine.
    std::memcpy(font_.data(), pc::m().font_8x8, font_.size());
    return {};
}

// Cheap to call on every turn of the loop: equal lines change nothing. An empty list takes the
// overlay away, which counts as a change and so causes one more drawing.
void Window::set_overlay(const std::vector<std::string>& lines) {
    if (lines != overlay_) {
        overlay_ = lines;
        overlay_due_ = true;
    }
}

void Window::redraw() {
    // No surface with a picture is 0 wide, so the next software drawing takes the window as
    // resized, clears the bars and sends all of it. The picture comes from frame_, not from the
    // ring, so this also works during a seek.
    surface_w_ = 0;
    if (shown_ >= 0) {
        present();
    }
}

void Window::toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// Points at the window's own copy, which the next show_newest may overwrite; null until a first
// frame has been shown.
const pc::FrameSlot* Window::shown() const {
    return shown_ >= 0 ? frame_.get() : nullptr;
}

// The picture's size in pixels rather than window units, which differ on a high-DPI screen. It
// uses the same rectangle as the drawing does, so the bars are left out.
void Window::shown_size(int& width, int& height) const {
    int out_w = 0, out_h = 0;
    if (renderer_ != nullptr) {
        SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    } else {
        SDL_GetWindowSizeInPixels(window_, &out_w, &out_h);
    }
    const SDL_Rect rect = picture_rect(out_w, out_h);
    width = rect.w;
    height = rect.h;
}

// Call it after open, as it needs the window. On anything but X11 it installs nothing, and lost is
// then never called.
void Window::when_display_lost(void (*lost)(void* data), void* data) {
    SDL_SysWMinfo info;
    // SDL reads the version in the struct to know its layout, so it must be filled in before the
    // call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    // libX11 is already loaded by SDL; asking it directly spares linking it.
    x11_ = SDL_LoadObject("libX11.so.6");
    using IoHandler = int (*)(Display*);
    using SetIoHandler = IoHandler (*)(IoHandler);
    using ExitHandler = void (*)(Display*, void*);
    using SetExitHandler = void (*)(Display*, ExitHandler, void*);
    auto set_io = x11_ != nullptr
                      ? reinterpret_cast<SetIoHandler>(SDL_LoadFunction(x11_, "XSetIOErrorHandler"))
                      : nullptr;
    auto set =
        x11_ != nullptr
            ? reinterpret_cast<SetExitHandler>(SDL_LoadFunction(x11_, "XSetIOErrorExitHandler"))
            : nullptr;
    // Both handlers are installed or neither is. Where libX11 lacks one of these functions, Xlib's
    // usual behaviour stays.
    if (set == nullptr || set_io == nullptr) {
        return;
    }
    // Xlib's own handler ends the process itself; one that returns lets the exit handler, which
    // knows this window, have the last word.
    set_io([](Display*) { return 0; });
    // Stored before the exit handler is installed, because that handler reads them through this.
    // The window object must therefore stay at its address while the display is in use.
    lost_ = lost;
    lost_data_ = data;
    set(
        info.info.x11.display,
        [](Display*, void* self) {
            const Window& window = *static_cast<Window*>(self);
            window.lost_(window.lost_data_);
        },
        this);
}

void Window::set_title(const std::string& title) {
    // Without a window, before open or after close, the title is dropped.
    if (window_ != nullptr) {
        SDL_SetWindowTitle(window_, title.c_str());
    }
}

// Goes from the dependent to the owner: textures belong to the renderer and the renderer to the
// window, so each is released before what it lives on. The pointers are set to null so that later
// calls find nothing left to destroy.
void Window::close() {
    if (notice_ != nullptr) {
        SDL_DestroyTexture(notice_);
        notice_ = nullptr;
    }
    gpu_scale_release(gpu_);
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    renderer_ = nullptr;
    window_ = nullptr;
    if (x11_ != nullptr) {
        SDL_UnloadObject(x11_);
        x11_ = nullptr;
    }
}

}  // namespace host
