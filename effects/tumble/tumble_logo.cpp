#include "effects/tumble/tumble_logo.h"

#include "effects/shared/int16_math.h"
#include "runtime/video.h"

namespace tumble {

namespace {

constexpr int16_t kViewerDistance = 350;
constexpr int16_t kCentreX = 159;
constexpr int16_t kCentreY = 99;
constexpr int16_t kEndYoff = 199;
constexpr int kBlockWidth = 3;
constexpr int kWidth = runtime::kScreenWidth;
constexpr int kLastRow = runtime::kScreenHeight - 1;
constexpr int kScreenBytes = runtime::kScreenBytes;

// A texel is a block three pixels wide and two tall; rows off the screen are skipped. No
// column test (the logo's x stays within about 58..262); a block at the edge runs into the
// neighbouring row, but never out of the buffer.
struct BlockPlot {
    uint8_t* work;
    void Row(int offset, uint8_t colour) const {
        for (int i = 0; i < kBlockWidth; ++i) {
            if (offset + i >= 0 && offset + i < kScreenBytes) {
                work[offset + i] = colour;
            }
        }
    }
    void operator()(int x, int y, uint8_t colour) const {
        if (colour == 0) {
            return;
        }
        if (y >= 0 && y <= kLastRow) {
            Row(y * kWidth + x, colour);
        }
        if (y >= -1 && y < kLastRow) {
            Row((y + 1) * kWidth + x, colour);
        }
    }
};

}  // namespace

void StartTumbleLogo(TumbleLogo& logo) {
    logo = TumbleLogo{};
    logo.v[0] = fx::LogoCorner(-70, 70);
    logo.v[1] = fx::LogoCorner(70, 70);
    logo.v[2] = fx::LogoCorner(70, -70);
    logo.v[3] = fx::LogoCorner(-70, -70);
}

void ComposeTumbleFrame(TumbleLogo& logo, fx::MapperTables& tables, const uint8_t* texture,
                        uint8_t* work) {
    logo.rows.current = fx::ProjectLogo(logo.v, logo.angles, kViewerDistance, kCentreX,
                                        fx::Wrap16(kCentreY + logo.Yoff));
    logo.Yoff = static_cast<int16_t>(logo.Yoff + 1);

    const fx::QuadTexture map{texture, kLogoWidth, kLogoHeight - 1, kLogoWidth - 1};
    BlockPlot plot{work};
    fx::MapQuad(tables, map, fx::OnScreen(logo.v[0]), fx::OnScreen(logo.v[3]),
                fx::OnScreen(logo.v[2]), fx::OnScreen(logo.v[1]), plot);
}

bool AdvanceTumbleLogo(TumbleLogo& logo) {
    fx::StepAngles(logo.angles, logo.steps);
    return logo.Yoff != kEndYoff;
}

}  // namespace tumble
