#include "tessara/Sprite.h"

#include <algorithm>

#include "tessara/drawable/Animation.h"
#include "tessara/drawable/DrawableInputStream.h"
#include "util/Errors.h"

namespace quorvel::tessara {

void Sprite::addDrawable(const std::string& key, DrawablePtr d) {
    if (!d) throw NullError("Sprite look \"" + key + "\" is missing");
    mDrawables.put(key, std::move(d));
    recalcSize();
}

Sprite::DrawablePtr Sprite::getDrawable(const std::string& key) const {
    const DrawablePtr* d = mDrawables.find(key);
    return d ? *d : nullptr;
}

std::vector<std::string> Sprite::getDrawableKeys() const {
    std::vector<std::string> keys;
    for (const auto& [k, d] : mDrawables) keys.push_back(k);
    return keys;
}

bool Sprite::hasAnimation() const {
    for (const auto& [k, d] : mDrawables)
        if (dynamic_cast<const drawable::Animation*>(d.get())) return true;
    return false;
}

void Sprite::recalcSize() {
    mWidth = 0;
    mHeight = 0;
    for (const auto& [k, d] : mDrawables) {
        d->recalcSize();
        mWidth = std::max(mWidth, int32_t(d->getWidth()));
        mHeight = std::max(mHeight, int32_t(d->getHeight()));
    }
}

void Sprite::appendTextureNames(std::vector<std::string>& names) const {
    for (const auto& [k, d] : mDrawables) d->appendTextureNames(names);
}

void Sprite::write(util::DataOutputStream& out) const {
    out.writeInt(mWidth);
    out.writeInt(mHeight);
    out.writeInt(int32_t(mDrawables.size()));
    for (const auto& [k, d] : mDrawables) {
        out.writeUTF(k);
        d->write(out);
    }
}

std::shared_ptr<Sprite> Sprite::read(util::DataInputStream& in) {
    auto s = std::make_shared<Sprite>();
    // The stored size is replaced by the size of the looks once they are measured; nothing else
    // reads it, so any value will do.
    int32_t w = in.readInt();
    int32_t h = in.readInt();
    s->setSize(w, h);
    int32_t k = in.readCount("sprite drawable count");
    // The size follows the looks once they are all in: measuring after each of them would cost
    // the square of their number.
    for (int32_t i = 0; i < k; ++i) {
        std::string key = in.readUTF();
        s->mDrawables.put(key, drawable::DrawableInputStream::readDrawable(in));
    }
    if (k > 0) s->recalcSize();
    return s;
}

}  // namespace quorvel::tessara
