#pragma once
#include <memory>
#include <vector>

#include "tessara/drawable/Animation.h"
#include "tessara/util/DataInputStream.h"

namespace quorvel::tessara::drawable {

// Frames played in the order of an image loop: cell i shows frame loop[i].
class DefaultAnimation : public KeyFramedAnimation {
public:
    // Limits for records read from files: the counts are checked before anything is allocated,
    // and nested animation records may not go deeper than kMaxNesting.
    static constexpr int32_t kMaxCells = 65536;
    static constexpr int32_t kMaxFrames = 65536;
    static constexpr int kMaxNesting = 16;

    // Loop 0 .. m-1, one pass per second, infinite loops.
    explicit DefaultAnimation(std::vector<std::shared_ptr<Drawable>> frames);
    DefaultAnimation(std::vector<std::shared_ptr<Drawable>> frames, std::vector<int32_t> loop);

    // The body (after the tag).
    static std::shared_ptr<DefaultAnimation> read(util::DataInputStream& in);

    using Drawable::draw;
    void write(util::DataOutputStream& out) const override;
    void setMaxLoops(int loops) override { mMaxLoops = loops; }
    void setFPS(int fps) override { mFPS = fps; }
    void setAnimationLoop(std::vector<int32_t> loop) override;
    void recalcSize() override;
    int length() const override { return mMaxFrames; }
    int getWidth() const override { return mWidth; }
    int getHeight() const override { return mHeight; }
    int getMaxLoops() const override { return mMaxLoops; }
    int getFPS() const override { return mFPS; }
    const std::vector<int32_t>& getAnimationLoop() const override { return mImageLoop; }
    // Cell 0: the description itself never animates.
    void draw(int windowWidth, int windowHeight, int x, int y, float scale) override;
    void draw(int windowWidth, int windowHeight, int x, int y) override;
    std::unique_ptr<AnimationInstance> createAnimationInstance() override;
    void appendTextureNames(std::vector<std::string>& names) const override;

    void drawCell(int windowWidth, int windowHeight, int x, int y, int cell, float scale);
    void drawCell(int windowWidth, int windowHeight, int x, int y, int cell);
    void appendCell(std::shared_ptr<Drawable> frame, bool addToLoop);
    const std::vector<std::shared_ptr<Drawable>>& getFrames() const { return mFrames; }

    // Counts nested animation records while one is being read.
    class NestingGuard {
    public:
        NestingGuard();
        ~NestingGuard();
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;
    };

private:
    Drawable& frameOfCell(int cell) const;

    std::vector<std::shared_ptr<Drawable>> mFrames;
    std::vector<int32_t> mImageLoop;
    int32_t mMaxFrames = 0;
    int32_t mMaxLoops = INFINITE_LOOPS;
    int32_t mFPS = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

}  // namespace quorvel::tessara::drawable
