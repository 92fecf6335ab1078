/*
 * Creates the target's directory, then wraps the named grids in a ui::TextureSet named after the
 * target's file name. It writes the set into a ".tmp" sibling and renames that over the target. On
 * any failure it removes the temp file, destroys the set and rethrows; on success it destroys the
 * set after the rename.
 */
#include "BundleFile.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tessara/drawable/TextureManager.h"
#include "tessara/util/DataOutputStream.h"
#include "ui/TextureSet.h"

namespace quorvel::tools {

void writeBundle(
    const std::string& path,
    const std::vector<std::pair<std::string, std::shared_ptr<tessara::drawable::TextureWrapper>>>& pictures) {
    namespace fs = std::filesystem;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path());
    fs::path tmp = target;
    tmp += ".tmp";
    ui::TextureSet set(target.filename().string());
    for (const auto& [name, grid] : pictures) set.addTexture(name, grid);
    try {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
        tessara::util::DataOutputStream data(out);
        set.write(data);
        out.close();
        // Closing before the check makes errors from flushing the last buffered bytes count as a
        // failed write.
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
        fs::rename(tmp, target);
    } catch (...) {
        std::error_code ec;
        fs::remove(tmp, ec);
        set.destroy();
        throw;
    }
    set.destroy();
}

}  // namespace quorvel::tools
