#pragma once
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/PictureTestSupport.h"
#include "tessara/drawable/DrawableInputStream.h"
#include "ui/Font.h"

namespace quorvel::test {

// A font file: default size 20, the cell height, 96 widths (the last given repeats), the texture
// name, then a one-piece grid: a texture x texture picture in one colour.
inline Bytes fontFile(int32_t height, const std::vector<int32_t>& widths, const std::string& name = "test_font",
                      int32_t texture = 16, uint32_t colour = rgba(255, 255, 255)) {
    return writeBytes([&](tessara::util::DataOutputStream& out) {
        out.writeInt(20);
        out.writeInt(height);
        for (int i = 0; i < 96; ++i) out.writeInt(i < int(widths.size()) ? widths[size_t(i)] : widths.back());
        out.writeUTF(name);
        tessara::drawable::TextureWrapper(solid(texture, texture, colour)).write(out);
    });
}

inline std::unique_ptr<ui::Font> readFont(const Bytes& b) {
    std::istringstream is(str(b));
    tessara::drawable::DrawableInputStream in(is);
    return ui::Font::read(in);
}

}  // namespace quorvel::test
