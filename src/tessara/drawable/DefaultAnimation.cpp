/*
 * Implements a key-framed animation whose cells map through an image loop to shared frames, and
 * its reading, writing and drawing. read parses a record body under a NestingGuard, which raises a
 * file-wide counter so that animation records nested through readDrawable cannot go deeper than
 * kMaxNesting; the guard's destructor lowers it again even when a read throws. The size is the
 * largest frame width and height and is recomputed whenever frames change. Instances come from the
 * pointer returned by self(), so an animation must be owned by a shared_ptr before
 * createAnimationInstance is called.
 */
#include "tessara/drawable/DefaultAnimation.h"

#include <algorithm>

#include "tessara/drawable/DefaultAnimationInstance.h"
#include "tessara/drawable/DrawableInputStream.h"
#include "util/Errors.h"

namespace quorvel::tessara::drawable {

namespace {
// Depth of animation records being read at this moment; changed only by NestingGuard.
int gNesting = 0;

// A loop that shows each frame once, in order: n = 3 gives {0, 1, 2}, and n = 0 gives an empty
// loop.
std::vector<int32_t> identityLoop(size_t n) {
    std::vector<int32_t> loop(n);
    for (size_t i = 0; i < n; ++i) loop[i] = int32_t(i);
    return loop;
}
}  // namespace

// shared_from_this throws bad_weak_ptr when no shared_ptr owns this object, for example one on the
// stack; that becomes the library's IllegalStateError.
std::shared_ptr<Animation> Animation::self() {
    try {
        return shared_from_this();
    } catch (const std::bad_weak_ptr&) {
        throw IllegalStateError("An animation must be held by a shared pointer to make instances of it");
    }
}

DefaultAnimation::NestingGuard::NestingGuard() {
    // Checked before counting up, so with kMaxNesting 16 the 17th nested guard throws without
    // changing the count; its destructor never runs, so the count stays balanced.
    if (gNesting >= kMaxNesting)
        throw FormatError("Animation records nested deeper than " + std::to_string(kMaxNesting) + " levels");
    ++gNesting;
}

DefaultAnimation::NestingGuard::~NestingGuard() { --gNesting; }

// frames is passed as a copy, so frames.size() reads an intact vector whatever order the arguments
// are evaluated in.
DefaultAnimation::DefaultAnimation(std::vector<std::shared_ptr<Drawable>> frames)
    : DefaultAnimation(frames, identityLoop(frames.size())) {}

DefaultAnimation::DefaultAnimation(std::vector<std::shared_ptr<Drawable>> frames, std::vector<int32_t> loop)
    : mFrames(std::move(frames)), mImageLoop(std::move(loop)) {
    // mMaxFrames mirrors the loop length, and the frame rate equals the cell count so one pass
    // lasts a second: 8 cells give 8 fps, or 125 ms a cell.
    mMaxFrames = int32_t(mImageLoop.size());
    mFPS = mMaxFrames;
    recalcSize();
}

std::shared_ptr<DefaultAnimation> DefaultAnimation::read(util::DataInputStream& in) {
    // The guard lives until read returns or throws, so it covers the frames' nested readDrawable
    // calls.
    NestingGuard guard;
    int32_t maxLoops = in.readInt();
    int32_t fps = in.readInt();
    // readCount checks the count against kMaxCells first, and reserve is capped at 1024, so a
    // large count in a short file does not reserve much before the reads fail.
    int32_t n = in.readCount("animation cell count", kMaxCells);
    std::vector<int32_t> loop;
    loop.reserve(size_t(std::min(n, 1024)));
    // Loop entries are not range-checked here; frameOfCell checks them when a cell is drawn.
    for (int32_t i = 0; i < n; ++i) loop.push_back(in.readInt());
    int32_t m = in.readCount("animation frame count", kMaxFrames);
    std::vector<std::shared_ptr<Drawable>> frames;
    frames.reserve(size_t(std::min(m, 1024)));
    for (int32_t i = 0; i < m; ++i) frames.push_back(DrawableInputStream::readDrawable(in));
    auto a = std::make_shared<DefaultAnimation>(std::move(frames), std::move(loop));
    a->mMaxLoops = maxLoops;
    // Replaces the frame rate the constructor derived from the cell count.
    a->mFPS = fps;
    return a;
}

void DefaultAnimation::write(util::DataOutputStream& out) const {
    // The tag goes first, because read expects to be handed the body after it.
    out.writeInt(TYPE_DEFAULT_ANIMATION);
    out.writeInt(mMaxLoops);
    out.writeInt(mFPS);
    out.writeInt(int32_t(mImageLoop.size()));
    for (int32_t c : mImageLoop) out.writeInt(c);
    out.writeInt(int32_t(mFrames.size()));
    for (const auto& f : mFrames) {
        // A missing frame throws after the counts and the earlier frames are already written.
        if (!f) throw NullError("Animation frame is missing");
        f->write(out);
    }
}

// Frames and frame rate are left as they are, so the size does not change.
void DefaultAnimation::setAnimationLoop(std::vector<int32_t> loop) {
    mImageLoop = std::move(loop);
    mMaxFrames = int32_t(mImageLoop.size());
}

// Missing frames are skipped; with no frames the size is 0 x 0.
void DefaultAnimation::recalcSize() {
    mWidth = 0;
    mHeight = 0;
    for (const auto& f : mFrames) {
        if (!f) continue;
        mWidth = std::max(mWidth, int32_t(f->getWidth()));
        mHeight = std::max(mHeight, int32_t(f->getHeight()));
    }
}

// Two look-ups, cell to loop entry to frame: with loop {2, 0}, cell 1 shows frame 0. Both indices
// are checked, because a loop read from a file may point anywhere.
Drawable& DefaultAnimation::frameOfCell(int cell) const {
    if (cell < 0 || size_t(cell) >= mImageLoop.size())
        throw IndexError("Animation cell " + std::to_string(cell) + " outside a loop of " +
                         std::to_string(mImageLoop.size()));
    int32_t frame = mImageLoop[size_t(cell)];
    if (frame < 0 || size_t(frame) >= mFrames.size())
        throw IndexError("Animation frame " + std::to_string(frame) + " outside " + std::to_string(mFrames.size()) +
                         " frames");
    if (!mFrames[size_t(frame)]) throw NullError("Animation frame " + std::to_string(frame) + " is missing");
    return *mFrames[size_t(frame)];
}

void DefaultAnimation::drawCell(int ww, int wh, int x, int y, int cell, float scale) {
    frameOfCell(cell).draw(ww, wh, x, y, scale);
}

void DefaultAnimation::drawCell(int ww, int wh, int x, int y, int cell) { frameOfCell(cell).draw(ww, wh, x, y); }

// Always cell 0, whatever the time.
void DefaultAnimation::draw(int ww, int wh, int x, int y, float scale) { drawCell(ww, wh, x, y, 0, scale); }

void DefaultAnimation::draw(int ww, int wh, int x, int y) { drawCell(ww, wh, x, y, 0); }

std::unique_ptr<AnimationInstance> DefaultAnimation::createAnimationInstance() {
    // The instance holds a shared pointer, which keeps this animation alive while the instance
    // exists.
    return std::make_unique<DefaultAnimationInstance>(std::static_pointer_cast<KeyFramedAnimation>(self()));
}

void DefaultAnimation::appendTextureNames(std::vector<std::string>& names) const {
    // A frame that is itself an animation adds its own frames' names, so names may repeat.
    for (const auto& f : mFrames)
        if (f) f->appendTextureNames(names);
}

// A frame not added to the loop is stored but shown only once the loop refers to its index.
void DefaultAnimation::appendCell(std::shared_ptr<Drawable> frame, bool addToLoop) {
    mFrames.push_back(std::move(frame));
    if (addToLoop) {
        // The new frame's index is mFrames.size() - 1; the frame rate is reset to the new cell
        // count, replacing any value from setFPS.
        mImageLoop.push_back(int32_t(mFrames.size() - 1));
        mFPS = int32_t(mImageLoop.size());
    }
    mMaxFrames = int32_t(mImageLoop.size());
    recalcSize();
}

}  // namespace quorvel::tessara::drawable
