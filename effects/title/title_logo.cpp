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

}  // namespace

void StartTitleLogo(TitleLogo& logo) {
    logo = TitleLogo{};
    logo.v[0] = fx::LogoCorner(-80, 18);
    logo.v[1] = fx::LogoCorner(80, 18);
    logo.v[2] = fx::LogoCorner(80, -18);
    logo.v[3] = fx::LogoCorner(-80, -18);
}

void ComposeTitleFrame(TitleLogo& logo, fx::MapperTables& tables, const uint8_t* texture,
                       uint8_t* work) {
    logo.rows.current = fx::ProjectLogo(logo.v, logo.angles, logo.D, kCentreX, kCentreY);

    const fx::QuadTexture map{texture, kLogoWidth, kLogoHeight - 1, kLogoWidth - 1};
    SinglePixel plot{work};
    fx::MapQuad(tables, map, fx::OnScreen(logo.v[0]), fx::OnScreen(logo.v[3]),
                fx::OnScreen(logo.v[2]), fx::OnScreen(logo.v[1]), plot);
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
