/*
 * Loads one per-phase bundle at a time, releasing the previous one before reading the next, and
 * keeps per-path failure notes so that a repeated failure warns once.
 */
#include "ui/TextureSetHolder.h"

#include <exception>

#include "logging/AppLog.h"
#include "util/Errors.h"

namespace quorvel::ui {

void TextureSetHolder::ensureTextureSet(const std::string& path) {
    // The bundle's id is its path, so a matching id means this bundle is already loaded.
    if (mTextureSet && mTextureSet->getID() == path) return;
    // Released before the read, so a failed read leaves no bundle loaded rather than the old one.
    release();
    ++mReadCount;
    try {
        mTextureSet = load(path, path);
        mFailures.forget(path);
    } catch (const std::exception& e) {
        // A phase without its bundle still runs; its screens miss their pictures.
        mTextureSet.reset();
        const std::string failure = describe(e);
        if (mFailures.isNew(path, failure)) logging::appLogger().warning("Could not load texture bundle: " + failure);
    }
}

std::unique_ptr<TextureSet> TextureSetHolder::load(const std::string& id, const std::string& path) {
    auto set = TextureSet::load(id, path, true);
    if (set->getNames().empty()) logging::appLogger().warning("Texture bundle holds no pictures: " + path);
    return set;
}

void TextureSetHolder::release() {
    if (!mTextureSet) return;
    mTextureSet->destroy();
    mTextureSet.reset();
}

}  // namespace quorvel::ui
