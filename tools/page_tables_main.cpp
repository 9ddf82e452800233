// page_tables OUTPUT SHOW_FILE...
//
// Writes the page's tables (tools/page_tables.h) to OUTPUT, naming SHOW_FILE... as the show
// directory's data files. The file is written next to its final name and renamed only when
// complete.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/page_tables.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: page_tables OUTPUT SHOW_FILE...\n");
        return 2;
    }
    const std::string output = argv[1];
    const std::vector<std::string> show_files(argv + 2, argv + argc);
    for (const std::string& file : show_files) {
        if (file.empty() || file.find_first_of("'\\\n") != std::string::npos) {
            std::fprintf(stderr, "page_tables: \"%s\" is no file name of the show\n", file.c_str());
            return 2;
        }
    }
    const std::string partial = output + ".partial";
    {
        std::ofstream out(partial, std::ios::binary);
        out << tools::page_tables_js(show_files);
        if (!out.flush()) {
            std::fprintf(stderr, "page_tables: cannot write %s\n", partial.c_str());
            std::remove(partial.c_str());
            return 1;
        }
    }
    if (std::rename(partial.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "page_tables: cannot rename %s to %s\n", partial.c_str(),
                     output.c_str());
        std::remove(partial.c_str());
        return 1;
    }
    return 0;
}
