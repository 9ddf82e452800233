// PSF1 and PSF2 console fonts with Unicode tables, as Debian's console-setup ships them.
#include "pc/console_font.h"

#include <zlib.h>

#include <cstring>
#include <unordered_map>
#include <vector>

#include "pc/cp437.h"

namespace pc {
namespace {
constexpr uint8_t kPsf1Magic0 = 0x36;
constexpr uint8_t kPsf1Magic1 = 0x04;
constexpr uint8_t kPsf1Mode512 = 0x01;
constexpr uint8_t kPsf1ModeHasTab = 0x02;
constexpr uint8_t kPsf1ModeSeq = 0x04;
constexpr uint16_t kPsf1Separator = 0xFFFF;
constexpr uint16_t kPsf1StartSeq = 0xFFFE;
constexpr uint32_t kPsf2Magic = 0x864AB572;
constexpr uint32_t kPsf2HasUnicodeTable = 0x01;
constexpr uint8_t kPsf2Separator = 0xFF;
constexpr uint8_t kPsf2StartSeq = 0xFE;
// Compared before each chunk is added, so the buffer can pass this size by less than one chunk.
constexpr size_t kMaxFontBytes = 4 << 20;

// Little-endian: the bytes 72 B5 4A 86 give 864AB572h. The top byte is widened to unsigned first,
// so its shift cannot reach a sign bit.
uint32_t read32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Glyphs points into the bytes being parsed, so that buffer must outlive the Font. Width keeps its
// default for PSF1, whose parser does not set it.
struct Font {
    uint32_t glyph_count = 0;
    uint32_t glyph_bytes = 0;
    uint32_t height = 0;
    uint32_t width = 8;
    const uint8_t* glyphs = nullptr;
    std::vector<std::vector<uint32_t>> unicode;  // code points of each glyph
};

// Needs p < end on entry and leaves p after the bytes it used. C3 89 gives 3 from the lead byte,
// then (3 << 6) | 9 = C9h. A stray continuation byte or a cut-off sequence returns false.
bool decode_utf8(const uint8_t*& p, const uint8_t* end, uint32_t& cp) {
    const uint8_t c = *p++;
    int extra = 0;
    if (c < 0x80) {
        cp = c;
    } else if ((c & 0xE0) == 0xC0) {
        cp = c & 0x1F;
        extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
        cp = c & 0x0F;
        extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
        cp = c & 0x07;
        extra = 3;
    } else {
        return false;
    }
    while (extra-- > 0) {
        if (p >= end || (*p & 0xC0) != 0x80) {
            return false;
        }
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    return true;
}

// The caller has checked that the 4 header bytes are there. The Unicode table follows the glyphs:
// with 256 glyphs of 16 rows it starts at 4 + 4096 = 4100.
std::string parse_psf1(const uint8_t* data, size_t size, Font& font) {
    const uint8_t mode = data[2];
    font.glyph_count = (mode & kPsf1Mode512) ? 512 : 256;
    font.height = data[3];
    font.glyph_bytes = font.height;
    const size_t table = 4 + static_cast<size_t>(font.glyph_count) * font.glyph_bytes;
    if (font.height == 0 || table > size) {
        return "truncated PSF1 font";
    }
    font.glyphs = data + 4;
    font.unicode.resize(font.glyph_count);
    // A font without a table still parses, but its empty code point lists make every later lookup
    // fail.
    if (!(mode & (kPsf1ModeHasTab | kPsf1ModeSeq))) {
        return {};
    }
    size_t pos = table;
    for (uint32_t g = 0; g < font.glyph_count && pos + 1 < size; ++g) {
        bool in_sequence = false;
        while (pos + 1 < size) {
            const uint16_t u = static_cast<uint16_t>(data[pos] | (data[pos + 1] << 8));
            pos += 2;
            if (u == kPsf1Separator) {
                break;
            }
            // Sequences stand for combinations of code points, not single ones, so the rest of
            // this glyph's entry is skipped up to its separator.
            if (u == kPsf1StartSeq) {
                in_sequence = true;
            } else if (!in_sequence) {
                font.unicode[g].push_back(u);
            }
        }
    }
    return {};
}

std::string parse_psf2(const uint8_t* data, size_t size, Font& font) {
    if (size < 32) {
        return "truncated PSF2 header";
    }
    const uint32_t header = read32(data + 8);
    const uint32_t flags = read32(data + 12);
    font.glyph_count = read32(data + 16);
    font.glyph_bytes = read32(data + 20);
    font.height = read32(data + 24);
    font.width = read32(data + 28);
    // At width 8 a row is one byte, so glyph bytes must equal height; the copy in
    // parse_console_font relies on this.
    if (font.width != 8 || font.height == 0 || font.glyph_bytes != font.height ||
        font.glyph_count > 65536) {
        return "unsupported PSF2 glyph size";
    }
    // Widened before multiplying, because the product of two 32-bit header fields may not fit in
    // 32 bits.
    const size_t table =
        static_cast<size_t>(header) + static_cast<size_t>(font.glyph_count) * font.glyph_bytes;
    if (header < 32 || table > size) {
        return "truncated PSF2 font";
    }
    font.glyphs = data + header;
    font.unicode.resize(font.glyph_count);
    if (!(flags & kPsf2HasUnicodeTable)) {
        return {};
    }
    const uint8_t* p = data + table;
    const uint8_t* end = data + size;
    for (uint32_t g = 0; g < font.glyph_count && p < end; ++g) {
        bool in_sequence = false;
        while (p < end) {
            // FFh and FEh never occur in UTF-8, so both markers can be tested before decoding.
            if (*p == kPsf2Separator) {
                ++p;
                break;
            }
            if (*p == kPsf2StartSeq) {
                ++p;
                in_sequence = true;
                continue;
            }
            uint32_t cp = 0;
            if (!decode_utf8(p, end, cp)) {
                return "malformed PSF2 Unicode table";
            }
            if (!in_sequence) {
                font.unicode[g].push_back(cp);
            }
        }
    }
    return {};
}

// The first glyph that the Unicode table gives each code point.
std::unordered_map<uint32_t, int> glyph_index(const Font& font) {
    std::unordered_map<uint32_t, int> index;
    for (uint32_t g = 0; g < font.glyph_count; ++g) {
        for (uint32_t u : font.unicode[g]) {
            // emplace leaves an existing entry alone, which is what makes the first glyph win.
            index.emplace(u, static_cast<int>(g));
        }
    }
    return index;
}

int glyph_for(const std::unordered_map<uint32_t, int>& index, uint32_t cp) {
    const auto it = index.find(cp);
    return it == index.end() ? -1 : it->second;
}
}  // namespace

std::string parse_console_font(const uint8_t* data, size_t size, int height, uint8_t* out,
                               bool* found) {
    Font font;
    std::string error;
    // The size test also covers the header bytes that parse_psf1 reads unchecked.
    if (size >= 4 && data[0] == kPsf1Magic0 && data[1] == kPsf1Magic1) {
        error = parse_psf1(data, size, font);
    } else if (size >= 4 && read32(data) == kPsf2Magic) {
        error = parse_psf2(data, size, font);
    } else {
        return "not a PSF console font";
    }
    if (!error.empty()) {
        return error;
    }
    if (static_cast<int>(font.height) != height) {
        return "the font's glyphs are not " + std::to_string(height) + " rows high";
    }
    // With found given, out belongs to the caller and only the glyphs that exist are written.
    if (found == nullptr) {
        std::memset(out, 0, static_cast<size_t>(256) * height);
    }
    const std::unordered_map<uint32_t, int> index = glyph_index(font);
    const int fallback = glyph_for(index, 0xFFFD);
    for (int code = 0; code < 256; ++code) {
        int g = glyph_for(index, kCp437ToUnicode[code]);
        if (found != nullptr) {
            // Code 0 counts as found even without a glyph, so load_console_font does not take one
            // for it from the fill font.
            found[code] = g >= 0 || code == 0;
            if (g < 0) {
                continue;
            }
        }
        if (g < 0 && code == 0) {
            continue;  // NUL shows as a blank cell
        }
        if (g < 0) {
            g = fallback;
        }
        if (g >= 0) {
            // Each code owns height bytes: at 16 rows, code 65 starts at offset 1040.
            std::memcpy(out + code * height,
                        font.glyphs + static_cast<size_t>(g) * font.glyph_bytes, height);
        }
    }
    return {};
}

namespace {
std::string read_font_file(const std::string& path, std::vector<uint8_t>& bytes) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        return "cannot open the console font " + path;
    }
    uint8_t chunk[65536];
    int got = 0;
    // gzread passes uncompressed data through unchanged, so plain files work too; it returns 0 at
    // the end and -1 on an error.
    while ((got = gzread(file, chunk, sizeof chunk)) > 0 && bytes.size() < kMaxFontBytes) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    const bool failed = got < 0;
    gzclose(file);
    return failed ? "cannot read the console font " + path : std::string();
}
}  // namespace

std::string load_console_font(const std::string& path, int height, uint8_t* out,
                              const std::string& fill) {
    std::vector<uint8_t> bytes;
    std::string error = read_font_file(path, bytes);
    if (!error.empty()) {
        return error;
    }
    bool found[256] = {};
    // Cleared here because parse_console_font leaves out uncleared when it is given found.
    std::memset(out, 0, static_cast<size_t>(256) * height);
    error =
        parse_console_font(bytes.data(), bytes.size(), height, out, fill.empty() ? nullptr : found);
    // Without a fill font the work ends here, on success as well as on failure.
    if (!error.empty() || fill.empty()) {
        return error.empty() ? error : path + ": " + error;
    }
    std::vector<uint8_t> fill_bytes;
    std::vector<uint8_t> fill_glyphs(static_cast<size_t>(256) * height);
    error = read_font_file(fill, fill_bytes);
    if (error.empty()) {
        // Parsed without found, so codes the fill font lacks already hold its replacement glyph or
        // blank rows. A failure here fails the whole load, although out already has the first
        // font's glyphs.
        error =
            parse_console_font(fill_bytes.data(), fill_bytes.size(), height, fill_glyphs.data());
    }
    if (!error.empty()) {
        return fill + ": " + error;
    }
    for (int code = 0; code < 256; ++code) {
        if (!found[code]) {
            std::memcpy(out + code * height, fill_glyphs.data() + code * height, height);
        }
    }
    return {};
}

}  // namespace pc
