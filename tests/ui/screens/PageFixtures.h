#pragma once
#include <memory>
#include <sstream>
#include <string>

#include "support/PictureTestSupport.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/util/DataInputStream.h"
#include "tessara/util/DataOutputStream.h"
#include "ui/Font.h"

namespace pagetest {

// A font whose every character is kAdvance pixels wide in cells kCell pixels high: at a pixel
// height p a character measures p / 2, so widths can be worked out by hand.
constexpr int kCell = 10;
constexpr int kAdvance = 5;

inline std::unique_ptr<quorvel::ui::Font> makeEvenFont() {
    using namespace quorvel;
    auto bytes = test::writeBytes([](tessara::util::DataOutputStream& out) {
        out.writeInt(kCell);
        out.writeInt(kCell);
        for (int i = 0; i < ui::Font::kCharCount; ++i) out.writeInt(kAdvance);
        out.writeUTF("even_font");
        tessara::drawable::TextureWrapper(test::solid(128, 128, test::rgba(255, 255, 255))).write(out);
    });
    std::istringstream is(test::str(bytes));
    tessara::util::DataInputStream in(is);
    return ui::Font::read(in);
}

// Registers a plain picture of that size under name (not uploaded: enough for sizes and layout).
inline void registerPicture(const std::string& name, int w, int h) {
    using namespace quorvel;
    tessara::drawable::TextureManager::addTexture(
        name, std::make_shared<tessara::drawable::TextureWrapper>(test::solid(w, h, test::rgba(200, 100, 50))));
}

}  // namespace pagetest
