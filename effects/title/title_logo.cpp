#include "effects/title/title_logo.h"

#include "effects/shared/int16_math.h"
#include "runtime/video.h"

namespace title {

namespace {

constexpr int16_t kCentreX = 159;
constexpr int16_t kCentreY = 40;
constexpr int16_t kApproachStep = 2;
constexpr int16_t kTipDistance = 230;  // from here rx climbs by 2 a frame
constexpr int16_t kTipStep = 2;
constexpr int16_t kEndDistance = 138;
constexpr int kWidth = runtime::kScreenWidth;
constexpr int kLastRow = runtime::kScreenHeight - 1;

constexpr LogoVertex Corner(int16_t x, int16_t y) {
    return LogoVertex{x, y, 0};
}

// One pixel a texel; rows off the screen are skipped. No column test: the logo stays
// within the screen, and a column beyond it would only reach into the next row.
struct SinglePixel {
    uint8_t* work;
    void operator()(int x, int y, uint8_t colour) const {
        if (colour == 0 || y < 0 || y > kLastRow) {
            return;
        }
        const int offset = y * kWidth + x;
        if (offset >= 0 && offset < kWidth * (kLastRow + 1)) {
            work[offset] = colour;
        }
    }
};

fx::ScreenPoint Screen(const LogoVertex& v) {
    return {v.sx, v.sy};
}

}  // namespace

void StartTitleLogo(TitleLogo& logo) {
    logo = TitleLogo{};
    logo.v[0] = Corner(-80, 18);
    logo.v[1] = Corner(80, 18);
    logo.v[2] = Corner(80, -18);
    logo.v[3] = Corner(-80, -18);
}

void ComposeTitleFrame(TitleLogo& logo, fx::MapperTables& tables, const uint8_t* texture,
                       uint8_t* work) {
    int16_t lowest = kLastRow;
    int16_t highest = 0;
    for (LogoVertex& v : logo.v) {
        const fx::Point3 r = fx::Rotate({v.x0, v.y0, v.z0}, logo.angles);
        v.x = r.x;
        v.y = r.y;
        v.z = r.z;
        int16_t d = fx::Wrap16(v.z + logo.D);
        if (d == 0) {
            d = 1;
        }
        v.sx = fx::Wrap16(fx::Perspective16(v.x, d) + kCentreX);
        v.sy = fx::Wrap16(fx::Perspective16(v.y, d) + kCentreY);
        if (v.sy < lowest) {
            lowest = v.sy;
        }
        if (v.sy + 1 > highest) {
            highest = fx::Wrap16(v.sy + 1);
        }
    }
    logo.rows.current = {lowest < 0 ? int16_t{0} : lowest,
                         highest > kLastRow ? int16_t{kLastRow} : highest};

    const fx::QuadTexture map{texture, kLogoWidth, kLogoHeight - 1, kLogoWidth - 1};
    SinglePixel plot{work};
    fx::MapQuad(tables, map, Screen(logo.v[0]), Screen(logo.v[3]), Screen(logo.v[2]),
                Screen(logo.v[1]), plot);
}

bool AdvanceTitleLogo(TitleLogo& logo) {
    fx::StepAngles(logo.angles, logo.steps);
    logo.D = static_cast<int16_t>(logo.D - kApproachStep);
    if (logo.D == kTipDistance) {
        logo.steps.a1 = kTipStep;
    }
    return logo.D != kEndDistance;
}

}  // namespace title
