/*
 * Builds the one 256-colour palette shared by the stage picture, the guide's frames and the font
 * previews. Fixed text colours go in first, then single entries and shaded ramps, with components
 * on the VGA scale of 0 to 63. The drawing code stores palette indices, so a colour changed here
 * recolours finished shapes without redrawing them.
 */
#include "setup_palette.h"

#include <array>

namespace setup_art {
namespace {
using assetlib::ColourSpace;
using assetlib::Rgb;
using assetlib::rgb;

// The BIOS text colours, so a console line in mode 13h reads as it would in text mode.
constexpr std::array<Rgb, 15> kTextColours = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
}};
}  // namespace

assetlib::Palette SetupPalette() {
    assetlib::Palette p;
    // The table's length sets the range: fifteen colours fill entries 0 to 14.
    for (int i = 0; i < static_cast<int>(kTextColours.size()); ++i) {
        p[i] = kTextColours[i];
    }
    const assetlib::RampStyle linear{{}, ColourSpace::LinearLight};
    p[kTextShadow] = rgb(3, 2, 9);
    // Glyphs store this index but are drawn with the other, so both need the same colour.
    p[kTextShadowStored] = p[kTextShadow];
    // Light to dark, because glyphs pick their shade by y / 9: row 0 takes the pale end.
    const std::array<Rgb, 3> face = {rgb(63, 63, 58), rgb(63, 54, 22), rgb(58, 30, 6)};
    assetlib::set_gradient(p, kTextFace, face, linear);

    // Dark end first: the figure's shade 0 maps to a ramp's first entry, and the jacket's buttons
    // use that entry directly.
    assetlib::set_ramp(p, kSkin, rgb(26, 13, 8), rgb(63, 49, 38), linear);
    assetlib::set_ramp(p, kHair, rgb(12, 5, 2), rgb(40, 20, 8), linear);
    assetlib::set_ramp(p, kJacket, rgb(2, 10, 8), rgb(22, 58, 40), linear);
    assetlib::set_ramp(p, kTrousers, rgb(5, 6, 14), rgb(26, 30, 46), linear);
    assetlib::set_ramp(p, kShoes, rgb(6, 3, 2), rgb(26, 16, 10), linear);
    assetlib::set_ramp(p, kShirt, rgb(44, 44, 48), rgb(63, 63, 63), linear);
    p[kEye] = rgb(4, 4, 10);
    p[kMouth] = rgb(36, 8, 8);
    p[kOutline] = rgb(3, 2, 4);

    // The middle stop keeps the velvet a deep red; averaging the ends would give roughly (34, 14,
    // 13), which is duller.
    const std::array<Rgb, 3> velvet = {rgb(6, 0, 2), rgb(36, 3, 6), rgb(63, 28, 24)};
    assetlib::set_gradient(p, kVelvet, velvet, linear);
    const std::array<Rgb, 3> gold = {rgb(14, 7, 0), rgb(50, 36, 6), rgb(63, 60, 40)};
    assetlib::set_gradient(p, kGold, gold, linear);
    const std::array<Rgb, 3> floor = {rgb(7, 3, 2), rgb(34, 18, 8), rgb(63, 48, 28)};
    assetlib::set_gradient(p, kFloor, floor, linear);
    const std::array<Rgb, 3> backdrop = {rgb(1, 1, 5), rgb(10, 9, 26), rgb(36, 32, 52)};
    assetlib::set_gradient(p, kBackdrop, backdrop, linear);
    assetlib::set_ramp(p, kApron, rgb(4, 2, 2), rgb(30, 17, 10), linear);
    const std::array<Rgb, 3> lamp = {rgb(20, 10, 2), rgb(60, 44, 12), rgb(63, 63, 54)};
    assetlib::set_gradient(p, kLamp, lamp, linear);
    const std::array<Rgb, 3> brass = {rgb(10, 7, 3), rgb(38, 30, 14), rgb(63, 58, 40)};
    assetlib::set_gradient(p, kBrass, brass, linear);
    assetlib::set_ramp(p, kPit, rgb(1, 1, 2), rgb(8, 6, 10), linear);
    return p;
}

}  // namespace setup_art
