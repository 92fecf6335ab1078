// picturegen: draws the game's pictures and writes them as texture bundles.
//   picturegen build <manifest> <output dir>   every bundle of the manifest
//   picturegen dump <bundle.qxt>               names, sizes and pieces of a bundle
//   picturegen sheets <media dir> <output dir> contact sheets of every built picture, tile and sprite
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "BundleFile.h"
#include "ContactSheet.h"
#include "PictureArt.h"
#include "PictureCutter.h"
#include "tessara/drawable/TextureWrapper.h"
#include "tessara/util/DataInputStream.h"
#include "util/Errors.h"

namespace {

using quorvel::tessara::drawable::TextureWrapper;
using Picture = std::pair<std::string, std::shared_ptr<TextureWrapper>>;

int build(const std::string& manifestPath, const std::string& outDir) {
    std::ifstream manifest(manifestPath);
    if (!manifest) throw std::runtime_error("cannot read " + manifestPath);
    std::vector<std::pair<std::string, std::vector<Picture>>> bundles;
    std::set<std::string> names;
    std::string line;
    int lineNo = 0;
    while (std::getline(manifest, line)) {
        ++lineNo;
        std::istringstream in(line);
        std::string first;
        if (!(in >> first) || first[0] == '#') continue;
        auto where = [&] { return manifestPath + ":" + std::to_string(lineNo) + ": "; };
        if (first == "bundle") {
            std::string file;
            if (!(in >> file)) throw std::runtime_error(where() + "bundle needs a file name");
            bundles.emplace_back(file, std::vector<Picture>{});
            continue;
        }
        if (bundles.empty()) throw std::runtime_error(where() + "picture before any bundle");
        int w = 0, h = 0;
        std::string kind, colour;
        if (!(in >> w >> h >> kind >> colour) || colour.size() != 7 || colour[0] != '#')
            throw std::runtime_error(where() + "expected: name width height kind #rrggbb [\"caption\"]");
        // Names are looked up across all bundles at once, so each may appear only once.
        if (!names.insert(first).second) throw std::runtime_error(where() + "picture name used twice: " + first);
        // An optional caption in double quotes ends the line; \n in it starts a new line.
        std::string rest;
        std::getline(in, rest);
        std::string caption;
        const size_t open = rest.find('"');
        if (open != std::string::npos) {
            const size_t close = rest.rfind('"');
            if (close == open) throw std::runtime_error(where() + "caption without its closing quote");
            for (size_t i = open + 1; i < close; ++i) {
                if (rest[i] == '\\' && i + 1 < close && rest[i + 1] == 'n') {
                    caption += '\n';
                    ++i;
                } else {
                    caption += rest[i];
                }
            }
        } else if (rest.find_first_not_of(" \t\r") != std::string::npos) {
            throw std::runtime_error(where() + "a caption goes in double quotes");
        }
        quorvel::tools::PictureStyle style{kind, uint32_t(std::stoul(colour.substr(1), nullptr, 16)), caption};
        cairo_surface_t* s = quorvel::tools::drawPicture(first, w, h, style);
        auto grid = quorvel::tools::cutPicture(s);
        cairo_surface_destroy(s);
        bundles.back().second.emplace_back(first, grid);
    }
    for (const auto& [file, pictures] : bundles) quorvel::tools::writeBundle(outDir + "/" + file, pictures);
    // Cairo keeps font caches for the life of the process; release them so leak checkers see a
    // clean exit.
    cairo_debug_reset_static_data();
    FcFini();
    return 0;
}

int dump(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    quorvel::tessara::util::DataInputStream in(file);
    int32_t count = in.readInt();
    std::cout << path << ": " << count << " picture(s)\n";
    for (int32_t i = 0; i < count; ++i) {
        std::string name = in.readUTF();
        TextureWrapper grid = TextureWrapper::read(in);
        std::cout << "  " << name << " " << grid.getWidth() << "x" << (grid.getCols() ? grid.getHeight() : 0) << " ("
                  << grid.getCols() << "x" << (grid.getCols() ? grid.getRows() : 0) << " pieces)\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "build" && argc == 4) return build(argv[2], argv[3]);
        if (mode == "dump" && argc == 3) return dump(argv[2]);
        if (mode == "sheets" && argc == 4) {
            quorvel::tools::writeContactSheets(argv[2], argv[3]);
            cairo_debug_reset_static_data();
            FcFini();
            return 0;
        }
        std::cerr << "usage: picturegen build <manifest> <output dir> | picturegen dump <bundle.qxt> | "
                     "picturegen sheets <media dir> <output dir>\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "picturegen: " << quorvel::describe(e) << "\n";
        return 1;
    }
}
