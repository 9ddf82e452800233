// Sharp scaling on the GPU: the frame goes up at its own size (the CPU only looks up the
// palette), is enlarged nearest-neighbour to the largest integer multiple that fits into a
// render target, and that is drawn linearly into the 4:3 rectangle: the picture that
// host/sharp_scale.h makes on the CPU.
#pragma once

#include <cstdint>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace host {

struct GpuScale {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* source = nullptr;  // the frame at its own size, streamed
    SDL_Texture* scaled = nullptr;  // the integer multiple, a render target
    int source_width = 0, source_height = 0, multiple = 0;
};

// Whether the renderer can scale this way (render targets, scale modes).
bool gpu_scale_supported(SDL_Renderer* renderer);
// Makes the textures for a source size and a destination; false when the renderer cannot.
bool gpu_scale_prepare(GpuScale& scale, SDL_Renderer* renderer, int source_width, int source_height,
                       int dest_width, int dest_height);
// Uploads indexed pixels through a 32-bit colour table (ARGB).
bool gpu_scale_upload(GpuScale& scale, const uint8_t* pixels, const uint32_t* colours);
// Draws the uploaded frame into dest of the window (the caller presents).
void gpu_scale_draw(GpuScale& scale, const SDL_Rect& dest);
void gpu_scale_release(GpuScale& scale);

}  // namespace host
