#pragma once
#include <memory>
#include <vector>

#include "tessara/drawable/DefaultAnimation.h"

namespace quorvel::tessara::drawable {

// One DefaultAnimation per direction (NORTH 0, EAST 1, SOUTH 2, WEST 3, then the diagonals);
// the loop count belongs to the whole, the directions' own counts are infinite and unused.
class DirectionalAnimation : public KeyFramedAnimation {
public:
    static constexpr int32_t kMaxDirections = 64;

    explicit DirectionalAnimation(const std::vector<std::vector<std::shared_ptr<Drawable>>>& frames);
    DirectionalAnimation(const std::vector<std::vector<std::shared_ptr<Drawable>>>& frames,
                         const std::vector<int32_t>& loop);
    explicit DirectionalAnimation(std::vector<std::shared_ptr<DefaultAnimation>> animations);

    // The body (after the tag); a direction record of another kind is a FormatError.
    static std::shared_ptr<DirectionalAnimation> read(util::DataInputStream& in);

    using Drawable::draw;
    void write(util::DataOutputStream& out) const override;
    void setMaxLoops(int loops) override { mMaxLoops = loops; }
    void setFPS(int fps) override;
    void setAnimationLoop(std::vector<int32_t> loop) override;
    void recalcSize() override;
    // Those of direction 0.
    int length() const override;
    int getFPS() const override;
    const std::vector<int32_t>& getAnimationLoop() const override;
    int getWidth() const override { return mWidth; }
    int getHeight() const override { return mHeight; }
    int getMaxLoops() const override { return mMaxLoops; }
    // Direction 0, cell 0.
    void draw(int windowWidth, int windowHeight, int x, int y, float scale) override;
    void draw(int windowWidth, int windowHeight, int x, int y) override;
    std::unique_ptr<AnimationInstance> createAnimationInstance() override;
    void appendTextureNames(std::vector<std::string>& names) const override;

    int numDirections() const { return int(mAnimations.size()); }
    // The animation of direction d, or nullptr outside the range.
    std::shared_ptr<DefaultAnimation> getAnimation(int d) const;
    void drawCell(int windowWidth, int windowHeight, int x, int y, int cell, int direction, float scale);
    void drawCell(int windowWidth, int windowHeight, int x, int y, int cell, int direction);

private:
    DefaultAnimation& direction(int d) const;

    std::vector<std::shared_ptr<DefaultAnimation>> mAnimations;
    int32_t mMaxLoops = INFINITE_LOOPS;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

}  // namespace quorvel::tessara::drawable
