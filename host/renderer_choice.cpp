/*
 * Gathers evidence on whether OpenGL would reach a GPU and turns it into a choice between an
 * accelerated SDL renderer and CPU scaling. gather_renderer_facts does the asking, of the
 * environment, the device directory, SDL and the X server; choose_renderer only reads the
 * resulting struct. SDL's video driver must be running and the window made before the facts are
 * gathered.
 */
#include "host/renderer_choice.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace host {
namespace {
constexpr const char* kRenderNodeDir = "/dev/dri";
constexpr const char* kRenderNodePrefix = "renderD";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool render_node_present() {
    DIR* dir = opendir(kRenderNodeDir);
    if (dir == nullptr) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        if (std::strncmp(entry->d_name, kRenderNodePrefix, std::strlen(kRenderNodePrefix)) == 0) {
            const std::string path = std::string(kRenderNodeDir) + "/" + entry->d_name;
            // A node the user may not open is passed over and the search goes on: with renderD128
            // refused and renderD129 open, the answer is true.
            if (access(path.c_str(), R_OK | W_OK) == 0) {
                found = true;
                break;
            }
        }
    }
    closedir(dir);
    return found;
}

// libX11 is already loaded by SDL; asking it directly spares linking it.
bool x_extension_present(SDL_Window* window, const char* name) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads this version from the caller and fails if it is not filled in.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    void* library = SDL_LoadObject("libX11.so.6");
    if (library == nullptr) {
        return false;
    }
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<QueryExtension>(SDL_LoadFunction(library, "XQueryExtension"));
    int opcode = 0, event = 0, error = 0;
    const bool present =
        query != nullptr && query(info.info.x11.display, name, &opcode, &event, &error) != 0;
    // Only after the call, since query points into the library.
    SDL_UnloadObject(library);
    return present;
}

bool is_software_name(const std::string& name) {
    return name == "llvmpipe" || name == "softpipe" || name == "swrast" || name == "software";
}
}  // namespace

RendererFacts gather_renderer_facts(SDL_Window* window) {
    RendererFacts facts;
    facts.requested_driver = environment("SDL_RENDER_DRIVER");
    facts.render_node = render_node_present();
    const std::string forced = environment("LIBGL_ALWAYS_SOFTWARE");
    // Unset, empty and 0 leave it unforced; other values, such as 1, force it.
    facts.software_gl_forced =
        (!forced.empty() && forced != "0") || is_software_name(environment("GALLIUM_DRIVER"));
    const char* driver = SDL_GetCurrentVideoDriver();
    facts.video_driver = driver != nullptr ? driver : "";
    // The X server is asked only under x11; elsewhere the flag stays false and choose_renderer
    // does not look at it.
    facts.x_direct_rendering =
        facts.video_driver == "x11" &&
        (x_extension_present(window, "DRI3") || x_extension_present(window, "DRI2"));
    return facts;
}

Renderer choose_renderer(const RendererFacts& facts) {
    // The user's own request outranks the facts below: opengl gives gpu even without a render
    // node.
    if (!facts.requested_driver.empty()) {
        return facts.requested_driver == "software" ? Renderer::software : Renderer::gpu;
    }
    if (facts.video_driver == "dummy" || facts.video_driver == "offscreen") {
        return Renderer::software;
    }
    // Without a render node OpenGL could only be drawn by the CPU, at several times the cost
    // of scaling into the window's surface ourselves.
    if (!facts.render_node || facts.software_gl_forced ||
        (facts.video_driver == "x11" && !facts.x_direct_rendering)) {
        return Renderer::software;
    }
    return Renderer::gpu;
}

}  // namespace host
