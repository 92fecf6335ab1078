#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "tessara/drawable/TextureWrapper.h"

namespace quorvel::tessara::drawable {

// The process-wide registry of pictures by name, and the texture-store entry (a name followed by a
// grid record). Grids are shared: whoever keeps one (a widget, the font) keeps a live object even
// after the registry removed it; a removed grid's GL objects are deleted and it then draws nothing.
class TextureManager {
public:
    using Grid = std::shared_ptr<TextureWrapper>;

    TextureManager() = delete;

    // Registers grid under name, replacing any grid of that name (whose GL objects stay as they are).
    static void addTexture(const std::string& name, Grid grid);
    static Grid getTexture(const std::string& name);
    static int getWidth(const std::string& name);
    static int getHeight(const std::string& name);
    static void setTextureWidth(const std::string& name, int w);
    static void setTextureHeight(const std::string& name, int h);
    static void setTextureSize(const std::string& name, int w, int h);

    // Upload with the GL context current; grids already uploaded cost no GL call.
    static void buildTexture(const std::string& name);
    static void buildTextures();
    static void buildTextures(const std::vector<std::string>& names);
    // Uploads the named grids that are not uploaded yet, their small pictures together into
    // shared atlas pages (pictures drawn together then share one GL texture); unregistered names
    // are skipped. Returns the number of pages made.
    static int buildAtlas(const std::vector<std::string>& names);
    // Deletes the GL objects of every registered grid; the entries stay registered.
    static void deleteTextures();
    static void removeTexture(const std::string& name);
    static void removeAllTextures(const std::vector<std::string>& names);

    // Reads one entry and registers its grid (replacing); returns the name. Uploads nothing.
    static std::string readEntry(util::DataInputStream& in);
    static void readEntries(util::DataInputStream& in);
    // Writes the entry of a registered grid; an unregistered name fails after the name is written.
    static void writeEntry(const std::string& name, util::DataOutputStream& out);
    static void writeEntries(util::DataOutputStream& out);

    static bool contains(const std::string& name);
    static std::vector<std::string> getNames();

private:
    static std::unordered_map<std::string, Grid>& textures();
};

}  // namespace quorvel::tessara::drawable
