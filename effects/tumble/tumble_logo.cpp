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

constexpr LogoVertex Corner(int16_t x, int16_t y) {
    return LogoVertex{x, y, 0};
}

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

fx::ScreenPoint Screen(const LogoVertex& v) {
    return {v.sx, v.sy};
}

}  // namespace

void StartTumbleLogo(TumbleLogo& logo) {
    logo = TumbleLogo{};
    logo.v[0] = Corner(-70, 70);
    logo.v[1] = Corner(70, 70);
    logo.v[2] = Corner(70, -70);
    logo.v[3] = Corner(-70, -70);
}

void ComposeTumbleFrame(TumbleLogo& logo, fx::MapperTables& tables, const uint8_t* texture,
                        uint8_t* work) {
    int16_t lowest = kLastRow;
    int16_t highest = 0;
    for (LogoVertex& v : logo.v) {
        const fx::Point3 r = fx::Rotate({v.x0, v.y0, v.z0}, logo.angles);
        v.x = r.x;
        v.y = r.y;
        v.z = r.z;
        int16_t d = fx::Wrap16(v.z + kViewerDistance);
        if (d == 0) {
            d = 1;
        }
        v.sx = fx::Wrap16(fx::Perspective16(v.x, d) + kCentreX);
        v.sy = fx::Wrap16(fx::Perspective16(v.y, d) + kCentreY + logo.Yoff);
        if (v.sy < lowest) {
            lowest = v.sy;
        }
        if (v.sy + 1 > highest) {
            highest = fx::Wrap16(v.sy + 1);
        }
    }
    logo.Yoff = static_cast<int16_t>(logo.Yoff + 1);
    logo.rows.current = {lowest < 0 ? int16_t{0} : lowest,
                         highest > kLastRow ? int16_t{kLastRow} : highest};

    const fx::QuadTexture map{texture, kLogoWidth, kLogoHeight - 1, kLogoWidth - 1};
    BlockPlot plot{work};
    fx::MapQuad(tables, map, Screen(logo.v[0]), Screen(logo.v[3]), Screen(logo.v[2]),
                Screen(logo.v[1]), plot);
}

bool AdvanceTumbleLogo(TumbleLogo& logo) {
    fx::StepAngles(logo.angles, logo.steps);
    return logo.Yoff != kEndYoff;
}

}  // namespace tumble
