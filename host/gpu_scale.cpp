/*
 * Holds two textures per GpuScale and turns an indexed frame into a scaled picture through them. A
 * caller prepares the textures for a source and destination size, uploads pixels, draws, and
 * releases them when done. The state lives in the GpuScale passed in, so upload and draw rely on a
 * prepare that returned true.
 */
#include "host/gpu_scale.h"

#include <SDL.h>

#include <algorithm>

namespace host {
namespace {
SDL_Texture* make_texture(SDL_Renderer* renderer, int access, int w, int h, SDL_ScaleMode mode) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, w, h);
    if (texture != nullptr && SDL_SetTextureScaleMode(texture, mode) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}
}  // namespace

bool gpu_scale_supported(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0 &&
           (info.flags & SDL_RENDERER_ACCELERATED) != 0;
}

bool gpu_scale_prepare(GpuScale& s, SDL_Renderer* renderer, int source_width, int source_height,
                       int dest_width, int dest_height) {
    // A 320x200 source in 1600x1200 gives min(5, 6) = 5, a 1600x1000 target. A destination smaller
    // than the source still gets 1. Both source sizes must be non-zero, since they divide.
    const int multiple =
        std::max(1, std::min(dest_width / source_width, dest_height / source_height));
    // A resize that leaves the multiple unchanged keeps the textures; the final stretch to the
    // destination happens in the draw.
    if (s.renderer == renderer && s.source_width == source_width &&
        s.source_height == source_height && s.multiple == multiple && s.scaled != nullptr) {
        return true;
    }
    gpu_scale_release(s);
    s.renderer = renderer;
    s.source_width = source_width;
    s.source_height = source_height;
    s.multiple = multiple;
    s.source = make_texture(renderer, SDL_TEXTUREACCESS_STREAMING, source_width, source_height,
                            SDL_ScaleModeNearest);
    s.scaled = make_texture(renderer, SDL_TEXTUREACCESS_TARGET, source_width * multiple,
                            source_height * multiple, SDL_ScaleModeLinear);
    if (s.source == nullptr || s.scaled == nullptr) {
        gpu_scale_release(s);
        return false;
    }
    return true;
}

bool gpu_scale_upload(GpuScale& s, const uint8_t* pixels, const uint32_t* colours) {
    void* out = nullptr;
    int pitch = 0;
    if (s.source == nullptr || SDL_LockTexture(s.source, nullptr, &out, &pitch) != 0) {
        return false;
    }
    for (int y = 0; y < s.source_height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * s.source_width;
        // The pitch is in bytes and may exceed four times the width, so rows are stepped in bytes
        // before the cast.
        auto* dest = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) +
                                                 static_cast<size_t>(y) * pitch);
        for (int x = 0; x < s.source_width; ++x) {
            dest[x] = colours[row[x]];
        }
    }
    SDL_UnlockTexture(s.source);
    return true;
}

void gpu_scale_draw(GpuScale& s, const SDL_Rect& dest) {
    SDL_SetRenderTarget(s.renderer, s.scaled);
    SDL_RenderCopy(s.renderer, s.source, nullptr, nullptr);
    // Back to the window before clearing, so the black fills the bars around dest and not the
    // enlarged frame.
    SDL_SetRenderTarget(s.renderer, nullptr);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    SDL_RenderCopy(s.renderer, s.scaled, nullptr, &dest);
}

void gpu_scale_release(GpuScale& s) {
    if (s.source != nullptr) {
        SDL_DestroyTexture(s.source);
    }
    if (s.scaled != nullptr) {
        SDL_DestroyTexture(s.scaled);
    }
    // The reset clears the pointers, so a second release destroys nothing.
    s = GpuScale{};
}

}  // namespace host
