// gen_closing PICTURE COLOURS FONT SCREEN.bin PREVIEW.png: the closing text screen.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/files.h"
#include "pc/console_font.h"
#include "preview.h"
#include "text_screen.h"

namespace {

// Fails only when the file cannot be opened. An empty file counts as read and leaves `text` empty.
bool read_file(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Four paths after the program name. Wrong usage exits with 2, the failures below with 1.
    if (argc != 5) {
        std::cerr << "usage: gen_closing PICTURE.txt COLOURS SCREEN.bin PREVIEW.png\n";
        return 2;
    }
    const std::string picture_path = argv[1];
    const std::string colours_path = argv[2];
    std::string picture;
    std::string colours;
    if (!read_file(picture_path, picture) || !read_file(colours_path, colours)) {
        std::cerr << "gen_closing: error: cannot read " << picture_path << " or " << colours_path
                  << "\n";
        return 1;
    }
    const closing::ScreenResult composed = closing::compose_screen(picture, colours);
    if (composed.error) {
        // The place is printed as path:line:column, and a zero part is left out: a missing "map"
        // line names just the file, a map row of the wrong length the file and line.
        const closing::ScreenError& e = *composed.error;
        std::cerr << (e.in_colours ? colours_path : picture_path);
        if (e.line > 0) {
            std::cerr << ":" << e.line;
        }
        if (e.column > 0) {
            std::cerr << ":" << e.column;
        }
        std::cerr << ": error: " << e.message << "\n";
        return 1;
    }
    // The preview shows the screen with the fonts the emulated VGA draws text mode with.
    std::vector<uint8_t> glyphs(256 * 16);
    const std::string font_error =
        pc::load_console_font(pc::kConsoleFont16, 16, glyphs.data(), pc::kConsoleFont16Fill);
    if (!font_error.empty()) {
        std::cerr << "gen_closing: error: " << font_error << "\n";
        return 1;
    }
    // The preview goes first, so when it fails the screen file is not touched. If the screen
    // cannot be written, the new preview stays behind.
    const std::string preview_error =
        closing::write_preview_png(composed.screen, glyphs.data(), argv[4]);
    if (!preview_error.empty()) {
        std::cerr << "gen_closing: error: " << preview_error << "\n";
        return 1;
    }
    if (!assetlib::write_file(argv[3], composed.screen)) {
        std::cerr << "gen_closing: error: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
