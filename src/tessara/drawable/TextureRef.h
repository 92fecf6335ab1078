#pragma once
#include <memory>
#include <string>

#include "tessara/drawable/Drawable.h"
#include "tessara/util/DataInputStream.h"

namespace quorvel::tessara::drawable {

// A drawable that names a registered picture. It holds no size and no pixels: every call looks the
// name up anew, so a picture that is not (or no longer) registered draws nothing and measures 0.
class TextureRef : public Drawable {
public:
    explicit TextureRef(std::string name) : mName(std::move(name)) {}

    // The body (the name); the tag has been read already.
    static std::shared_ptr<TextureRef> read(util::DataInputStream& in);

    using Drawable::draw;
    void write(util::DataOutputStream& out) const override;
    void recalcSize() override {}
    int getWidth() const override;
    int getHeight() const override;
    void draw(int windowWidth, int windowHeight, int x, int y, float scale) override;
    void draw(int windowWidth, int windowHeight, int x, int y) override;
    void appendTextureNames(std::vector<std::string>& names) const override { names.push_back(mName); }

    const std::string& getName() const { return mName; }

private:
    std::string mName;
};

}  // namespace quorvel::tessara::drawable
