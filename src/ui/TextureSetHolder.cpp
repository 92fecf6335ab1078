#include "ui/TextureSetHolder.h"

#include <exception>

namespace quorvel::ui {

void TextureSetHolder::ensureTextureSet(const std::string& path) {
    if (mTextureSet && mTextureSet->getID() == path) return;
    release();
    ++mReadCount;
    try {
        mTextureSet = TextureSet::load(path, path, true);
    } catch (const std::exception&) {
        // A phase without its bundle still runs; its screens miss their pictures.
        mTextureSet.reset();
    }
}

void TextureSetHolder::release() {
    if (!mTextureSet) return;
    mTextureSet->destroy();
    mTextureSet.reset();
}

}  // namespace quorvel::ui
