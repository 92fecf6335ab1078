/*
 * Renders PNG sheets of the packed game media for looking at by eye: every picture of each texture
 * bundle, every sprite frame, every tile alternative, a mock maze per locale, and mock-ups of the
 * pages. Pictures are fetched by name from the engine's TextureManager and turned into Cairo
 * surfaces by toSurface. writeSheet lays labelled items out in rows and writes one PNG.
 * writeContactSheets keeps every surface in one store until it returns, because Item only holds
 * raw pointers. The page mock-ups paint bundle pictures by name, so they are drawn before those
 * textures are removed.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "ArtKit.h"
#include "tessara/SpriteSet.h"
#include "tessara/TileSet.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/util/DataInputStream.h"

namespace quorvel::tools {

namespace {

namespace fs = std::filesystem;
using tessara::drawable::TextureManager;
using tessara::drawable::TextureWrapper;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// The labels' font: the sheet is laid out with it and drawn with it.
void selectLabelFont(cairo_t* cr) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 9);
}

// The picture of a texture grid that still holds its pixels, as a premultiplied Cairo surface.
Surface toSurface(const TextureWrapper& g) {
    // The grid's textures are laid out column by column: each column takes the width of its row-0
    // texture and stacks its rows downwards. Texel rows run bottom-up, so surface row y reads
    // texel row height-1-y, stepping rows by getDimensionX. Colours are premultiplied with
    // rounding: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, g.getWidth(), g.getHeight()));
    cairo_surface_flush(s.get());
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    int x0 = 0;
    for (int c = 0; c < g.getCols(); ++c) {
        int y0 = 0;
        for (int r = 0; r < g.getRows(); ++r) {
            const auto& t = g.getTexture(c, r);
            const auto& d = t.getData();
            for (int y = 0; y < t.getHeight(); ++y)
                for (int x = 0; x < t.getWidth(); ++x) {
                    const size_t i = 4 * (size_t(t.getHeight() - 1 - y) * size_t(t.getDimensionX()) + size_t(x));
                    // Texels past the end of the data are skipped, and those pixels keep the
                    // zeroed, clear start of a fresh image surface.
                    if (i + 3 >= d.size()) continue;
                    const uint32_t a = d[i + 3];
                    auto pm = [a](uint32_t v) { return (v * a + 127) / 255; };
                    auto* row = reinterpret_cast<uint32_t*>(data + size_t(y0 + y) * size_t(stride));
                    row[x0 + x] = (a << 24) | (pm(d[i]) << 16) | (pm(d[i + 1]) << 8) | pm(d[i + 2]);
                }
            y0 += t.getHeight();
        }
        x0 += g.getTexture(c, 0).getWidth();
    }
    cairo_surface_mark_dirty(s.get());
    return s;
}

Surface named(const std::string& name) {
    // Throws unless a picture with this name is registered at the time of the call.
    auto g = TextureManager::getTexture(name);
    if (!g) throw std::runtime_error("picture not registered: " + name);
    return toSurface(*g);
}

// One labelled picture on a sheet; scale enlarges or shrinks it when drawn.
struct Item {
    std::string label;
    cairo_surface_t* surface;  // owned by the caller's store
    double scale;
    bool lineBreak = false;  // start a new row before this item
};

// Eight-pixel squares in two greys, clipped to the rectangle so partial squares do not spill past
// its edge; restore drops the clip.
void checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int j = 0; j * 8 < h; ++j)
        for (int i = 0; i * 8 < w; ++i) {
            cairo_rectangle(cr, x + i * 8, y + j * 8, 8, 8);
            cairo_set_source_rgb(cr, (i + j) % 2 ? 0.55 : 0.65, (i + j) % 2 ? 0.55 : 0.65, (i + j) % 2 ? 0.6 : 0.7);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

// Lays the items out in rows, each with its label under it, on a checkerboard so that clear
// pixels show, and writes the sheet as a PNG.
void writeSheet(const fs::path& path, const std::string& title, const std::vector<Item>& items, double maxWidth) {
    // Works in two passes. The first measures labels on a 1 x 1 scratch surface and fixes each
    // item's position. The second paints the title, then each item over a checkerboard with its
    // label below. places[i] belongs to items[i].
    struct Placed {
        double x, y;
    };
    std::vector<Placed> places;
    const double pad = 8, labelH = 14, titleH = 28;
    // Each cell is as wide as its label too, so that labels longer than their picture stay apart.
    Surface scratch(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
    cairo_t* measure = cairo_create(scratch.get());
    selectLabelFont(measure);
    double x = pad, y = titleH, rowH = 0, width = 0;
    for (const Item& it : items) {
        const double w = cairo_image_surface_get_width(it.surface) * it.scale;
        const double h = cairo_image_surface_get_height(it.surface) * it.scale;
        cairo_text_extents_t text;
        cairo_text_extents(measure, it.label.c_str(), &text);
        // A cell is at least 40 wide and never narrower than its picture or its label's advance.
        const double cellW = std::max({w, 40.0, text.x_advance});
        // A row breaks on a marked item or on overflow, but never while the row is still empty (x
        // == pad): an item wider than maxWidth gets a row to itself. With maxWidth 1300, an item
        // of width 120 at x = 1200 would end at 1320 and moves to the next row.
        if ((it.lineBreak || x + cellW > maxWidth) && x > pad) {
            x = pad;
            y += rowH + labelH + pad;
            rowH = 0;
        }
        places.push_back({x, y});
        x += cellW + pad;
        rowH = std::max(rowH, h);
        width = std::max(width, x);
    }
    cairo_destroy(measure);
    // Width includes the trailing pad added after the widest row's last item; the sheet is never
    // narrower than 300.
    const int sheetW = int(std::max(width, 300.0));
    // Height comes from the last row's top plus its tallest picture, label band and pad.
    const int sheetH = int(y + rowH + labelH + pad);
    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, sheetW, sheetH));
    cairo_t* cr = cairo_create(sheet.get());
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 16);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, pad, 20);
    cairo_show_text(cr, title.c_str());
    selectLabelFont(cr);
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        const double w = cairo_image_surface_get_width(it.surface) * it.scale;
        const double h = cairo_image_surface_get_height(it.surface) * it.scale;
        checker(cr, places[i].x, places[i].y, w, h);
        cairo_save(cr);
        cairo_translate(cr, places[i].x, places[i].y);
        cairo_scale(cr, it.scale, it.scale);
        cairo_set_source_surface(cr, it.surface, 0, 0);
        // Nearest-neighbour enlargement, so single pixels stay visible.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        // The label's baseline is 10 pixels below the scaled picture, inside the 14-pixel label
        // band.
        cairo_move_to(cr, places[i].x, places[i].y + h + 10);
        cairo_show_text(cr, it.label.c_str());
    }
    cairo_destroy(cr);
    // A failed PNG write throws; the directory is created first so a new output folder works.
    fs::create_directories(path.parent_path());
    if (cairo_surface_write_to_png(sheet.get(), path.string().c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path.string());
}

// Opens the file as binary and returns whatever the reader returns. The stream only lives inside
// this call, so the reader must finish all reading before it returns.
template <class F>
auto readFile(const fs::path& path, F&& reader) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path.string());
    tessara::util::DataInputStream in(file);
    return reader(in);
}

// A small maze of the locale's tiles merged with the generic ones, as the maze view stacks them:
// floor, exits, trail, flood, walls, and the hero, drawn at the given cell size.
Surface mockMaze(tessara::TileSet& set, tessara::SpriteSet& sprites, int cell) {
    const int cols = 10, rows = 7;
    const std::vector<int> walls = carveMaze(cols, rows, 7);
    // Flood distances and the side the water came from.
    std::vector<int> from;
    const std::vector<int> dist = floodDistances(walls, cols, rows, &from);
    Surface out(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * cell, rows * cell));
    cairo_t* cr = cairo_create(out.get());
    // Only the drawable's first texture is drawn, stretched to exactly one cell.
    auto draw = [&](const std::string& tile, int alt, int x, int y) {
        auto t = set.getPrimary(tile);
        if (!t || alt >= t->numDrawables()) return;
        std::vector<std::string> names;
        t->getDrawable(alt)->appendTextureNames(names);
        if (names.empty()) return;
        Surface s = named(names[0]);
        cairo_save(cr);
        cairo_translate(cr, x * cell, y * cell);
        cairo_scale(cr, double(cell) / cairo_image_surface_get_width(s.get()),
                    double(cell) / cairo_image_surface_get_height(s.get()));
        cairo_set_source_surface(cr, s.get(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    };
    // Stack the tiles of each cell by the set's priorities, lowest first.
    const int floodFront = 9;
    // Paired by index with exitTypes; the cells are (9, 6), (4, 5), (8, 2), (1, 6) and (5, 3) as
    // (x, y).
    std::vector<int> exitCells = {cols * rows - 1, 5 * cols + 4, 2 * cols + 8, 6 * cols + 1, 3 * cols + 5};
    std::vector<int> exitTypes = {1, 10, 6, 14, 16};
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const int c = y * cols + x;
            std::vector<std::pair<int, std::pair<std::string, int>>> stackOfTiles;
            auto add = [&](const std::string& n, int alt) {
                if (auto t = set.getPrimary(n)) stackOfTiles.push_back({t->getPriority(), {n, alt}});
            };
            // Varies the floor alternative by position, so (1, 2) gives (7 + 6) % 4 = 1.
            add("floor", (x * 7 + y * 3) % 4);
            for (size_t e = 0; e < exitCells.size(); ++e)
                if (exitCells[e] == c) {
                    add("exit", 0);
                    add("exit_type", exitTypes[e]);
                }
            const int d = dist[size_t(c)];
            if (d < floodFront - 1) {
                add("flooded", (x + y) % 4);
            } else if (d == floodFront - 1 || d == floodFront) {
                const int degree = d == floodFront - 1 ? 11 : 4;
                add("flood", ((from[size_t(c)] + 1) % 4) * 16 + degree);
            }
            // A trail along the bottom row from x 2 to 6. x = 2 gets only path_exit_east, x = 3..5
            // get path_enter_west and path_exit_east, and x = 6 gets only path_enter_west.
            if (y == 6 && x >= 2 && x <= 6) {
                add(x == 2 ? "path_exit_east" : "path_enter_west", 0);
                if (x > 2 && x < 6) add("path_exit_east", 0);
            }
            const char* wallNames[] = {"wall_north", "wall_east", "wall_south", "wall_west"};
            // Bit w follows carveMaze's encoding, so the names run north, east, south, west.
            for (int w = 0; w < 4; ++w)
                if (walls[size_t(c)] & (1 << w)) add(wallNames[w], 0);
            std::stable_sort(stackOfTiles.begin(), stackOfTiles.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [p, tile] : stackOfTiles) draw(tile.first, tile.second, x, y);
        }
    // The hero, running east on the trail, bottom-centred on the cell's centre plus half a cell.
    if (auto hero = sprites.getSprite("hero")) {
        std::vector<std::string> names;
        hero->getDrawable("run")->appendTextureNames(names);
        for (const auto& n : names)
            if (n.find("_east_") != std::string::npos) {
                Surface s = named(n);
                const double scale = double(cell) / 32.0;
                const double sw = cairo_image_surface_get_width(s.get()) * scale;
                const double sh = cairo_image_surface_get_height(s.get()) * scale;
                cairo_save(cr);
                cairo_translate(cr, 6.5 * cell - sw / 2, 6 * cell + cell * 0.5 + cell * 0.5 - sh);
                cairo_scale(cr, scale, scale);
                cairo_set_source_surface(cr, s.get(), 0, 0);
                cairo_paint(cr);
                cairo_restore(cr);
                break;
            }
    }
    cairo_destroy(cr);
    return out;
}

// Paints the named picture at its own size with its top-left corner at (x, y).
void put(cairo_t* cr, const std::string& name, double x, double y) {
    Surface s = named(name);
    cairo_set_source_surface(cr, s.get(), x, y);
    cairo_paint(cr);
}

// Text as the game's labels stand it: left, centre or right of x, standing on y.
void text(cairo_t* cr, const std::string& t, double x, double y, double size, uint32_t colour, int align = 0) {
    cairo_select_font_face(cr, kPictureFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, t.c_str(), &ext);
    const double left = align == 0 ? x : align == 1 ? x - ext.x_advance / 2 : x - ext.x_advance;
    cairo_move_to(cr, left, y);
    setRgb(cr, colour);
    cairo_show_text(cr, t.c_str());
}

constexpr uint32_t kBrown = 0x801d04;

// The parts every journal page shares: background, logo, score box, quit button, bottom line.
void pageFrame(cairo_t* cr, const std::string& bottom) {
    put(cr, "generic_bg", 0, 0);
    // Centres a 160-wide logo in the 200-wide column starting at x 600, giving x 620.
    put(cr, "logo_small", 600 + (200 - 160) / 2, 20);
    put(cr, "totalscore_box", 612, 228);
    text(cr, "Total Score:", 656, 248, 12, 0xffffff);
    text(cr, "12840", 780, 268, 18, 0xffffff, 2);
    put(cr, "quit_off", 619, 485);
    text(cr, bottom, 300, 566, 20, kBrown, 1);
}

void journalText(cairo_t* cr, const std::vector<std::string>& lines) {
    double y = 332 + 16;
    for (const auto& l : lines) {
        text(cr, l, 81, y, 14, kBrown);
        y += 17;
    }
}

// Mock-ups of the pages that show the pictures, laid out at the screens' positions, for judging
// the pictures in place (the real screens draw their own text with the game's font).
void writePages(const fs::path& out) {
    // Each page is painted on its own 800 x 600 surface and written to out/file; the output folder
    // is created before every write.
    auto page = [&](const std::string& file, const std::function<void(cairo_t*)>& paint) {
        Surface s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 800, 600));
        cairo_t* cr = cairo_create(s.get());
        paint(cr);
        cairo_destroy(cr);
        fs::create_directories(out);
        cairo_surface_write_to_png(s.get(), (out / file).string().c_str());
    };
    page("page-title.png", [](cairo_t* cr) {
        put(cr, "generic_bg", 0, 0);
        // Centres the 512 x 400 splash in the 600 x 600 area left of the button column: (44, 100).
        put(cr, "splash", (600 - 512) / 2, (600 - 400) / 2);
        put(cr, "startgame_off", 616, 16);
        put(cr, "highscore_off", 616, 82);
        put(cr, "credits_on", 616, 148);
        put(cr, "quit_off", 619, 485);
        text(cr, "Version 1.0", 18, 582, 12, 0xffffff);
    });
    page("page-loading.png", [](cairo_t* cr) {
        pageFrame(cr, "Press Any Key To Continue");
        put(cr, "illo_bg", 203, 52);
        put(cr, "illo_tiki", 203, 52);
        put(cr, "journal_box", 74, 330);
        journalText(
            cr, {"April 19th, 1911 - The Reef of Tamaru", "", "A fisherman rowed me across the strait for the price",
                 "of my watch. The island is ringed with carved posts,",
                 "and at its heart a mountain smokes and bleeds fire", "into the courts."});
    });
    page("page-death.png", [](cairo_t* cr) {
        pageFrame(cr, "Press Any Key To Continue");
        put(cr, "illo_bg", 203, 52);
        put(cr, "illo_death_mountains", 203, 52);
        put(cr, "journal_box", 74, 330);
        text(cr, "You died!", 300, 400, 18, kBrown, 1);
        text(cr, "You have 2 lives left.", 300, 440, 18, kBrown, 1);
    });
    page("page-results.png", [](cairo_t* cr) {
        pageFrame(cr, "Press Any Key To Continue");
        put(cr, "illo_bg", 203, 52);
        put(cr, "illo_generic", 203, 52);
        put(cr, "journal_box", 74, 330);
        text(cr, "You Successfully Escaped", 300, 380, 20, kBrown, 1);
        text(cr, "Level 12", 300, 404, 20, kBrown, 1);
        text(cr, "Your Exit Bonus Was", 300, 452, 20, kBrown, 1);
        text(cr, "Level Points Multiplier x3", 300, 476, 20, kBrown, 1);
        text(cr, "Lives:", 622, 141, 16, kBrown);
        // Three life icons at 1.5 times size, 48 pixels apart.
        for (int i = 0; i < 3; ++i) {
            Surface icon = named("life_icon");
            cairo_save(cr);
            cairo_translate(cr, 621 + i * 48, 149);
            cairo_scale(cr, 1.5, 1.5);
            cairo_set_source_surface(cr, icon.get(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        put(cr, "levelpoints_box", 612, 289);
        text(cr, "Level Points:", 655, 310, 12, 0xffffff);
        text(cr, "1350", 780, 333, 18, 0xffffff, 2);
    });
    page("page-gameover.png", [](cairo_t* cr) {
        put(cr, "generic_bg", 0, 0);
        put(cr, "logo_small", 620, 20);
        put(cr, "quit_off", 619, 485);
        put(cr, "title_gameover", 58, 95);
        put(cr, "illo_gameover", 104, 185);
        put(cr, "gameover_score_box", 72, 457);
        text(cr, "12840", 262, 522, 26, kBrown, 2);
    });
    page("page-quit-popup.png", [](cairo_t* cr) {
        put(cr, "generic_bg", 0, 0);
        put(cr, "popup_quit", 130, 180);
        // Button positions are offsets from the popup's corner at (130, 180).
        put(cr, "ok_off", 130 + 423, 180 + 21);
        put(cr, "cancel_off", 130 + 423, 180 + 124);
    });
}

}  // namespace

// keep moves each surface into the store and returns its raw pointer. The vector may reallocate as
// it grows, but the surfaces themselves never move, so earlier pointers held by Items stay valid
// until the store is destroyed at return.
void writeContactSheets(const std::string& mediaDir, const std::string& outDir) {
    const fs::path media(mediaDir), out(outDir);
    std::vector<Surface> store;
    auto keep = [&](Surface s) {
        store.push_back(std::move(s));
        return store.back().get();
    };
    // The screen pictures, bundle by bundle; the large ones at half size.
    std::vector<std::string> bundleNames;
    for (const char* bundle : {"generic", "intro", "level-loading", "game", "death", "game-over", "highscores"}) {
        std::vector<Item> items;
        // A bundle file starts with an entry count. Each entry read is looked up at once with
        // named, which throws if nothing was registered under the name read.
        readFile(media / "media" / "misc" / (std::string(bundle) + ".qxt"), [&](auto& in) {
            const int32_t count = in.readInt();
            for (int32_t i = 0; i < count; ++i) {
                const std::string name = TextureManager::readEntry(in);
                cairo_surface_t* s = keep(named(name));
                const int w = cairo_image_surface_get_width(s);
                // Pictures 700 or more wide are halved, those 16 or less wide are enlarged four
                // times, and the rest stay at 1; an 800-wide background gets 0.5.
                const double scale = w >= 700 ? 0.5 : w <= 16 ? 4.0 : 1.0;
                items.push_back(
                    {name + " " + std::to_string(w) + "x" + std::to_string(cairo_image_surface_get_height(s)), s,
                     scale});
                bundleNames.push_back(name);
            }
            // readFile returns the reader's value; here the items and names are collected by
            // reference instead.
            return 0;
        });
        writeSheet(out / (std::string("bundle-") + bundle + ".png"), std::string("Bundle ") + bundle, items, 1300);
    }
    // The pages paint bundle pictures by name, so they must be drawn before those textures are
    // removed.
    writePages(out);
    TextureManager::removeAllTextures(bundleNames);
    // The sprites: every frame of every look, three times enlarged, one row per look and direction.
    auto sprites = readFile(media / "media" / "quorvel.spr", [](auto& in) { return tessara::SpriteSet::read(in); });
    {
        std::vector<Item> items;
        for (const auto& [spriteName, sprite] : sprites->getSprites())
            for (const auto& [key, drawable] : sprite->getDrawables()) {
                std::vector<std::string> names;
                drawable->appendTextureNames(names);
                std::string lastGroup;
                for (const auto& n : names) {
                    // A frame's group is its name up to the last underscore, and its label is the
                    // name after the first underscore. "hero_run_east_0" belongs to group
                    // "hero_run_east" and is labelled "run_east_0"; a new group starts a new row.
                    const std::string group = n.substr(0, n.rfind('_'));
                    Item it{n.substr(n.find('_') + 1), keep(named(n)), spriteName == "hero" ? 3.0 : 1.5};
                    it.lineBreak = group != lastGroup;
                    lastGroup = group;
                    items.push_back(it);
                }
            }
        writeSheet(out / "sprites.png", "Sprites (x3 hero, x1.5 tiki)", items, 1400);
        // The hero at the sizes the maze draws it.
        std::vector<Item> small;
        // These are the maze's cell/32 scales for cells of 20, 30 and 40 pixels.
        for (double scale : {0.625, 0.9375, 1.25}) {
            for (const char* look : {"run", "idle", "win", "sink"}) {
                std::vector<std::string> names;
                sprites->getSprite("hero")->getDrawable(look)->appendTextureNames(names);
                bool first = true;
                for (const auto& n : names) {
                    Item it{"", keep(named(n)), scale};
                    // Each scale starts a new row at the first frame of "run", and the other looks
                    // follow on the same row.
                    it.lineBreak = first && std::string(look) == "run";
                    first = false;
                    small.push_back(it);
                }
            }
        }
        writeSheet(out / "sprites-small.png", "Hero at 20, 30 and 40 pixels", small, 1400);
    }
    // Tile sets: each tile's alternatives twice enlarged, and a mock maze per locale.
    auto generic =
        readFile(media / "media" / "tiles" / "generic.tls", [](auto& in) { return tessara::TileSet::read(in); });
    {
        std::vector<Item> items;
        for (const auto& [name, tile] : generic->getPrimaries()) {
            for (int a = 0; a < tile->numDrawables(); ++a) {
                std::vector<std::string> names;
                tile->getDrawable(a)->appendTextureNames(names);
                for (const auto& n : names) items.push_back({name + " " + std::to_string(a), keep(named(n)), 2.0});
            }
        }
        writeSheet(out / "tiles-generic.png", "Generic tiles (x2)", items, 1300);
    }
    for (const auto& p : localePalettes()) {
        auto set = readFile(media / "media" / "tiles" / (p.name + ".tls"),
                            [](auto& in) { return tessara::TileSet::read(in); });
        std::vector<Item> items;
        for (const auto& [name, tile] : set->getPrimaries()) {
            bool first = true;
            for (int a = 0; a < tile->numDrawables(); ++a) {
                std::vector<std::string> names;
                tile->getDrawable(a)->appendTextureNames(names);
                for (const auto& n : names) {
                    // Every tile starts a new row; flood frames stay at 1x while the rest are
                    // doubled.
                    Item it{name + " " + std::to_string(a), keep(named(n)), name == "flood" ? 1.0 : 2.0};
                    it.lineBreak = first;
                    first = false;
                    items.push_back(it);
                }
            }
        }
        writeSheet(out / ("tiles-" + p.name + ".png"), "Tiles " + p.name, items, 1300);
        // Merge a fresh copy of the generic set, as the maze view does.
        auto genericCopy =
            readFile(media / "media" / "tiles" / "generic.tls", [](auto& in) { return tessara::TileSet::read(in); });
        // A failed merge aborts the whole run, not just this locale.
        if (!set->add(*genericCopy)) throw std::runtime_error("cannot merge the generic tiles into " + p.name);
        std::vector<Item> mazes;
        // One mock maze for each of the two cell sizes, each drawn at 1x.
        for (int cell : {32, 22})
            mazes.push_back({std::to_string(cell) + " px cells", keep(mockMaze(*set, *sprites, cell)), 1.0});
        writeSheet(out / ("maze-" + p.name + ".png"), "Maze " + p.name, mazes, 800);
    }
}

}  // namespace quorvel::tools
