/*
 * Loads a gzip-compressed PSF1 font into memory and finds glyphs by Unicode character. The loader
 * unpacks the whole file, checks the header and length, copies the bitmaps and then reads the
 * table behind them into a map from code point to glyph number. The lookup turns that number into
 * a pointer to the glyph's rows.
 */
#include "psf_font.h"

#include <zlib.h>

namespace closing {
namespace {

constexpr uint8_t kMagic0 = 0x36;
constexpr uint8_t kMagic1 = 0x04;
constexpr uint8_t kMode512 = 0x01;
constexpr uint8_t kModeHasTable = 0x02;
constexpr uint16_t kSeparator = 0xffff;
constexpr uint16_t kSequence = 0xfffe;
constexpr size_t kHeaderBytes = 4;

std::vector<uint8_t> read_gzip(const std::string& path) {
    std::vector<uint8_t> bytes;
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) {
        return bytes;
    }
    uint8_t buffer[4096];
    int n = 0;
    // gzread returns 0 at the end and a negative number on an error; both end the loop with the
    // bytes read so far.
    while ((n = gzread(f, buffer, sizeof buffer)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    gzclose(f);
    return bytes;
}

}  // namespace

const uint8_t* PsfFont::glyph(char32_t c) const {
    const auto it = glyph_of.find(c);
    if (it == glyph_of.end()) {
        return nullptr;
    }
    // The pointer leads into `glyphs`, so it is valid only while the font lives and that vector is
    // unchanged.
    return glyphs.data() + static_cast<size_t>(it->second * height);
}

FontResult load_psf1_gz(const std::string& path) {
    const std::vector<uint8_t> bytes = read_gzip(path);
    if (bytes.size() < kHeaderBytes || bytes[0] != kMagic0 || bytes[1] != kMagic1) {
        return {{}, path + ": not a PSF1 font"};
    }
    const uint8_t mode = bytes[2];
    const int count = mode & kMode512 ? 512 : 256;
    PsfFont font;
    font.height = bytes[3];
    // 256 glyphs of 16 rows take 4096 bytes, so with the header such a file needs at least 4100.
    const size_t glyph_bytes = static_cast<size_t>(count * font.height);
    if (!(mode & kModeHasTable) || bytes.size() < kHeaderBytes + glyph_bytes) {
        return {{}, path + ": the font has no Unicode table or is cut short"};
    }
    font.glyphs.assign(bytes.begin() + kHeaderBytes, bytes.begin() + kHeaderBytes + glyph_bytes);
    size_t at = kHeaderBytes + glyph_bytes;
    // The table holds one list per glyph, in glyph order, closed by a separator. If it ends early,
    // the remaining glyphs get no characters.
    for (int g = 0; g < count && at + 1 < bytes.size(); ++g) {
        bool in_sequence = false;
        while (at + 1 < bytes.size()) {
            const uint16_t u = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
            at += 2;
            if (u == kSeparator) {
                break;
            }
            if (u == kSequence) {
                in_sequence = true;  // combining sequences: not needed for single characters
            }
            if (!in_sequence) {
                // emplace keeps the first entry, so a character listed under two glyphs stays with
                // the lower one.
                font.glyph_of.emplace(u, g);
            }
        }
    }
    return {std::move(font), {}};
}

}  // namespace closing
