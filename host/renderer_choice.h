// Which renderer the window uses, decided before SDL loads any OpenGL driver: a driver once
// loaded stays mapped for the life of the process (Mesa's llvmpipe alone is some 40 MB).
#pragma once

#include <string>

struct SDL_Window;

namespace host {

enum class Renderer {
    gpu,       // an accelerated SDL renderer scales on the GPU
    software,  // no renderer: the CPU scales straight into the window's surface
};

// What is known without a GL context.
struct RendererFacts {
    std::string requested_driver;     // SDL_RENDER_DRIVER as the user set it
    std::string video_driver;         // the one SDL runs: x11, wayland, offscreen, ...
    bool render_node = false;         // a /dev/dri/renderD* node the user may open
    bool software_gl_forced = false;  // LIBGL_ALWAYS_SOFTWARE, or a software Gallium driver
    bool x_direct_rendering = false;  // the X server offers DRI3 or DRI2 (Xvfb offers neither)
};

// The window is created without OpenGL; asking about it loads no driver.
RendererFacts gather_renderer_facts(SDL_Window* window);
Renderer choose_renderer(const RendererFacts& facts);

}  // namespace host
