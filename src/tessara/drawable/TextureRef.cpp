/*
 * Lets a drawable stand for a registered picture by name: every measure and draw looks the name up
 * in TextureManager anew. write emits the type tag and the name, while read expects the tag to
 * have been consumed already.
 */
#include "tessara/drawable/TextureRef.h"

#include "tessara/drawable/TextureManager.h"
#include "tessara/util/FloatToInt.h"

namespace quorvel::tessara::drawable {

std::shared_ptr<TextureRef> TextureRef::read(util::DataInputStream& in) {
    return std::make_shared<TextureRef>(in.readUTF());
}

void TextureRef::write(util::DataOutputStream& out) const {
    out.writeInt(TYPE_TEXTURE_REF);
    out.writeUTF(mName);
}

int TextureRef::getWidth() const { return TextureManager::getWidth(mName); }

int TextureRef::getHeight() const { return TextureManager::getHeight(mName); }

void TextureRef::draw(int, int windowHeight, int x, int y, float scale) {
    auto grid = TextureManager::getTexture(mName);
    if (!grid) return;
    // The scaled size is truncated, e.g. a width of 100 at scale 1.5 draws 150 pixels wide.
    float pw = float(TextureManager::getWidth(mName)) * scale;
    float ph = float(TextureManager::getHeight(mName)) * scale;
    grid->draw(windowHeight, x, y, util::truncateToInt(pw), util::truncateToInt(ph));
}

void TextureRef::draw(int, int windowHeight, int x, int y) {
    auto grid = TextureManager::getTexture(mName);
    if (!grid) return;
    // Draws at the picture's own size, at depth 0.
    grid->draw(windowHeight, float(x), float(y), 0.0f);
}

}  // namespace quorvel::tessara::drawable
