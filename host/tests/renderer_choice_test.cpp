/*
 * Feeds a table of display facts to choose_renderer and checks which renderer comes back. Each row
 * sets the user's wish, the video driver and three flags, and one loop compares the answer with
 * the row's expected value, so a new case needs only a new row.
 */
#include "host/renderer_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(RendererChoice, OpenGlOnlyWhereAGpuDrawsIt) {
    using host::Renderer;
    struct Case {
        const char* what;
        host::RendererFacts facts;
        Renderer expected;
    };
    const Case cases[] = {
        {"X with DRI3 and a render node", {"", "x11", true, false, true}, Renderer::gpu},
        {"Wayland with a render node", {"", "wayland", true, false, false}, Renderer::gpu},
        {"no render node", {"", "x11", false, false, true}, Renderer::software},
        {"Xvfb beside a GPU: no DRI", {"", "x11", true, false, false}, Renderer::software},
        {"LIBGL_ALWAYS_SOFTWARE", {"", "wayland", true, true, false}, Renderer::software},
        {"offscreen driver", {"", "offscreen", true, false, false}, Renderer::software},
        {"the user asks for software", {"software", "x11", true, false, true}, Renderer::software},
        {"the user asks for OpenGL", {"opengl", "x11", false, false, false}, Renderer::gpu},
    };
    for (const Case& c : cases) {
        // The row's label goes into the failure message; EXPECT lets the rows after a failed one
        // still run.
        EXPECT_EQ(host::choose_renderer(c.facts), c.expected) << c.what;
    }
}

}  // namespace
