/*
 * Tests for frame-stepped animations driven by the fixture's fake clock, which `at` sets. They
 * cover when a step happens, how loop counts end a run and set the done state, how an image loop
 * picks frames and sizes, and which errors broken animations raise. They also cover direction
 * switching, and reading and writing animation records built byte by byte. Each test builds an
 * animation, creates an instance from it, moves the clock, calls `animate` or `draw`, and then
 * inspects the instance through a downcast.
 */
#include <gtest/gtest.h>

#include "support/TilesSupport.h"
#include "tessara/drawable/DefaultAnimation.h"
#include "tessara/drawable/DefaultAnimationInstance.h"
#include "tessara/drawable/DirectionalAnimation.h"
#include "tessara/drawable/DirectionalAnimationInstance.h"
#include "tessara/drawable/DrawableInputStream.h"
#include "util/Errors.h"

namespace quorvel::test {
namespace {

using tessara::drawable::DefaultAnimation;
using tessara::drawable::DefaultAnimationInstance;
using tessara::drawable::DirectionalAnimation;
using tessara::drawable::DirectionalAnimationInstance;
using tessara::drawable::Drawable;
using tessara::drawable::DrawableInputStream;
using tessara::drawable::KeyFramedAnimation;

// Builds a DefaultAnimation of `n` fake frames named f0, f1 and so on. It returns a shared pointer
// because `createAnimationInstance` refuses an animation not held by one, as the last check of
// BrokenAnimationsFailWithClearErrors shows.
std::shared_ptr<DefaultAnimation> cells(int n, int fps, int loops) {
    std::vector<std::shared_ptr<Drawable>> frames;
    for (int i = 0; i < n; ++i) frames.push_back(fake("f" + std::to_string(i)));
    auto a = std::make_shared<DefaultAnimation>(frames);
    a->setFPS(fps);
    a->setMaxLoops(loops);
    return a;
}

// The reference `dynamic_cast` throws `std::bad_cast` if the instance is of another type, so a
// wrong type fails the test instead of being misread.
DefaultAnimationInstance& inst(std::unique_ptr<tessara::drawable::AnimationInstance>& p) {
    return dynamic_cast<DefaultAnimationInstance&>(*p);
}

class AnimationTest : public ClockTest {};

// At 10 fps a frame time is 100 ms and a step needs strictly more than that. From the reset at
// 5000, 5100 is exactly 100 ms and gives no step, while 5101 gives one.
TEST_F(AnimationTest, StepsOnlyWhenMoreThanOneFrameTimeHasPassed) {
    auto a = cells(3, 10, KeyFramedAnimation::INFINITE_LOOPS);  // f = 100 ms
    auto p = a->createAnimationInstance();
    at(5000);
    // The reset starts the wait from the clock's current 5000.
    p->reset();
    at(5100);
    p->animate();
    EXPECT_EQ(inst(p).getCurrentCell(), 0);
    at(5101);
    p->animate();
    EXPECT_EQ(inst(p).getCurrentCell(), 1);
    // The time since the last step is dropped: the next step needs another 101 ms.
    at(5201);
    p->animate();
    EXPECT_EQ(inst(p).getCurrentCell(), 1);
    // A long pause still gives one step only.
    at(99999);
    p->animate();
    EXPECT_EQ(inst(p).getCurrentCell(), 2);
}

// The fresh instance steps at 101, more than 100 ms after a start of 0. The reset instance is
// reset and animated at the same 101, so no time has passed and it stays on cell 0.
TEST_F(AnimationTest, NewInstanceStepsOnItsFirstCallResetOneWaits) {
    auto a = cells(3, 10, -1);
    auto fresh = a->createAnimationInstance();
    at(101);
    fresh->animate();
    EXPECT_EQ(inst(fresh).getCurrentCell(), 1);
    auto reset = a->createAnimationInstance();
    reset->reset();
    reset->animate();
    EXPECT_EQ(inst(reset).getCurrentCell(), 0);
}

// `cells` and `done` hold the expected current cell and `isDone` after each step. `finalLoop` is
// the expected `getCurrentLoop` after the last one.
struct LoopCase {
    int maxLoops;
    std::vector<int> cells;  // after each step
    std::vector<bool> done;
    int finalLoop;
};

// Lets gtest print a case readably in failure messages instead of as raw bytes.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << "max loops " << c.maxLoops; }

class LoopTest : public ClockTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopTest, CellsLoopsAndDone) {
    const LoopCase& c = GetParam();
    // Each iteration below moves the clock 5 ms, more than the 1 ms frame time, so every `animate`
    // call is exactly one step.
    auto a = cells(3, 1000, c.maxLoops);  // f = 1 ms
    auto p = a->createAnimationInstance();
    int64_t t = 10;
    for (size_t i = 0; i < c.cells.size(); ++i) {
        at(t += 5);
        p->animate();
        EXPECT_EQ(inst(p).getCurrentCell(), c.cells[i]) << "step " << i;
        // `vector<bool>` yields a proxy, so it is converted to `bool` before comparing.
        EXPECT_EQ(p->isDone(), bool(c.done[i])) << "step " << i;
    }
    EXPECT_EQ(inst(p).getCurrentLoop(), c.finalLoop);
}

// With one loop the run reaches cell 2 and stays there, done only on the step that first shows it.
// A negative count cycles 0, 1, 2 for ever and is never done.
INSTANTIATE_TEST_SUITE_P(Loops, LoopTest,
                         ::testing::Values(
                             // Two passes, then the last cell for ever; done only while the second pass shows it.
                             LoopCase{2, {1, 2, 0, 1, 2, 2, 2}, {false, false, false, false, true, false, false}, 2},
                             LoopCase{1, {1, 2, 2, 2}, {false, true, false, false}, 1},
                             LoopCase{-1, {1, 2, 0, 1, 2, 0}, {false, false, false, false, false, false}, 0},
                             // A loop count of 0 never leaves the first cell.
                             LoopCase{0, {0, 0, 0}, {false, false, false}, 0}),
                         [](const ::testing::TestParamInfo<LoopCase>& info) {
                             // Test names must be alphanumeric, so a negative count is named
                             // Infinite instead of carrying its minus sign.
                             return info.param.maxLoops < 0 ? std::string("Infinite")
                                                            : "Max" + std::to_string(info.param.maxLoops);
                         });

// Width and height are taken separately: the widest frame is 30 (B) and the tallest 40 (A). An
// animation built from an image loop starts at 4 fps with loop count -1.
TEST_F(AnimationTest, ImageLoopPicksFramesAndSizesAreSeparateMaxima) {
    std::vector<std::shared_ptr<Drawable>> frames = {fake("A", 10, 40), fake("B", 30, 20)};
    auto a = std::make_shared<DefaultAnimation>(frames, std::vector<int32_t>{0, 1, 1, 0});
    EXPECT_EQ(a->getWidth(), 30);
    EXPECT_EQ(a->getHeight(), 40);
    EXPECT_EQ(a->getFPS(), 4);
    EXPECT_EQ(a->getMaxLoops(), -1);
    a->setFPS(1000);
    auto p = a->createAnimationInstance();
    std::string shown;
    for (int i = 0; i < 4; ++i) {
        // The frame is drawn before each step, so the log reads the loop entries 0, 1, 1, 0 in
        // order as ABBA.
        p->draw(800, 600, 7, 9);
        shown += drawLog().back().name;
        at(10 + 5 * i);
        p->animate();
    }
    EXPECT_EQ(shown, "ABBA");
    // The trailing scale argument and the position reach the drawn frame unchanged.
    p->draw(800, 600, 7, 9, 0.5f);
    EXPECT_EQ(drawLog().back().scale, 0.5f);
    EXPECT_EQ(drawLog().back().x, 7);
}

TEST_F(AnimationTest, BrokenAnimationsFailWithClearErrors) {
    // A frame rate of 0 makes the first `animate` throw ArithmeticError.
    auto zeroRate = cells(2, 0, -1);
    auto p = zeroRate->createAnimationInstance();
    EXPECT_THROW(p->animate(), ArithmeticError);

    auto empty =
        std::make_shared<DefaultAnimation>(std::vector<std::shared_ptr<Drawable>>{fake("A")}, std::vector<int32_t>{});
    // An empty image loop has no frame to pick, so drawing it throws IndexError; animating it at
    // 10 fps throws ArithmeticError.
    EXPECT_THROW(empty->draw(800, 600, 0, 0), IndexError);
    empty->setFPS(10);
    auto q = empty->createAnimationInstance();
    at(500);
    EXPECT_THROW(q->animate(), ArithmeticError);
    // A step that does not move on (loop count 0) needs no length and holds without error.
    empty->setMaxLoops(0);
    auto held = empty->createAnimationInstance();
    EXPECT_NO_THROW(held->animate());
    // With loop count 0 the call still records the clock, 500, as its last update.
    EXPECT_EQ(inst(held).getLastUpdate(), 500);
    EXPECT_EQ(inst(held).getCurrentCell(), 0);

    // The smallest loop count a file can hold: never done, no overflow.
    auto odd = cells(2, 10, INT32_MIN);
    auto r = odd->createAnimationInstance();
    // Cell 1 is the last of two frames; even there the most negative loop count leaves the
    // instance not done.
    inst(r).setCurrentCell(1);
    EXPECT_FALSE(r->isDone());

    auto badFrame =
        std::make_shared<DefaultAnimation>(std::vector<std::shared_ptr<Drawable>>{fake("A")}, std::vector<int32_t>{3});
    // Image-loop entry 3 names a frame past the single one, so drawing fails with IndexError.
    EXPECT_THROW(badFrame->draw(800, 600, 0, 0), IndexError);

    // Not held by a shared pointer: no instance can keep it alive.
    DefaultAnimation local(std::vector<std::shared_ptr<Drawable>>{fake("A")});
    EXPECT_THROW(local.createAnimationInstance(), IllegalStateError);
}

// Four directions, N, E, S and W, of three frames each, named for example N0 to N2, at 1000 fps.
std::shared_ptr<DirectionalAnimation> fourWay(int loops) {
    std::vector<std::vector<std::shared_ptr<Drawable>>> frames;
    for (const char* d : {"N", "E", "S", "W"})
        frames.push_back({fake(std::string(d) + "0"), fake(std::string(d) + "1"), fake(std::string(d) + "2")});
    auto a = std::make_shared<DirectionalAnimation>(frames);
    a->setFPS(1000);
    a->setMaxLoops(loops);
    return a;
}

// The instance starts facing direction 0. One step at 20 shows N1, and switching to direction 3
// keeps cell 1, giving W1. Direction 4 is past the last one, so both `draw` and `animate` throw
// NullError.
TEST_F(AnimationTest, DirectionChangeKeepsCellAndOutOfRangeFails) {
    auto a = fourWay(-1);
    auto p = a->createAnimationInstance();
    auto& d = dynamic_cast<DirectionalAnimationInstance&>(*p);
    at(20);
    p->animate();
    p->draw(800, 600, 0, 0);
    EXPECT_EQ(drawLog().back().name, "N1");
    d.setCurrentDirection(3);
    p->draw(800, 600, 0, 0);
    EXPECT_EQ(drawLog().back().name, "W1");
    at(40);
    p->animate();
    p->draw(800, 600, 0, 0);
    EXPECT_EQ(drawLog().back().name, "W2");
    d.setCurrentDirection(4);
    EXPECT_THROW(p->draw(800, 600, 0, 0), NullError);
    at(60);
    EXPECT_THROW(p->animate(), NullError);
}

// Builds the bytes that follow a directional record's tag. Each direction is a DefaultAnimation
// record with one cell, frame index 0, and one TextureRef frame named dir0 or dir1.
Bytes directionalBody(int innerLoops) {
    Bytes b;
    putInt(b, 3);  // directional max loops
    putInt(b, 2);  // two directions
    for (int d = 0; d < 2; ++d) {
        putInt(b, 1);  // DefaultAnimation
        putInt(b, innerLoops);
        putInt(b, 5);  // fps
        putInt(b, 1);  // one cell
        putInt(b, 0);
        putInt(b, 1);  // one frame
        putInt(b, 0);  // TextureRef
        putString(b, "dir" + std::to_string(d));
    }
    return b;
}

TEST_F(AnimationTest, DirectionalRecordTakesItsOwnLoopCount) {
    // The inner records carry loop count 3, yet each inner animation reads back with -1. Only the
    // directional record's own count, 3, is kept.
    auto a = readFrom(directionalBody(3), [](auto& in) { return DirectionalAnimation::read(in); });
    EXPECT_EQ(a->getMaxLoops(), 3);
    EXPECT_EQ(a->numDirections(), 2);
    EXPECT_EQ(a->getAnimation(0)->getMaxLoops(), -1);
    EXPECT_EQ(a->getAnimation(1)->getFPS(), 5);
    // Asking the animation for a direction past the end returns null rather than throwing.
    EXPECT_EQ(a->getAnimation(2), nullptr);
    // The expected output is the tag 2 as four big-endian bytes, then the same body with each
    // inner loop count written as -1.
    Bytes expected = {0, 0, 0, 2};
    Bytes body = directionalBody(-1);
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(writeBytes([&](auto& out) { a->write(out); }), expected);
}

TEST_F(AnimationTest, DamagedAnimationRecordsFailCleanly) {
    // A direction that is a texture reference.
    Bytes notAnim;
    // A directional record with loop count -1 and one direction whose record has tag 0, a texture
    // reference, which is not an animation.
    putInt(notAnim, 2);
    putInt(notAnim, -1);
    putInt(notAnim, 1);
    putInt(notAnim, 0);
    putString(notAnim, "x");
    EXPECT_THROW(readFrom(notAnim, [](auto& in) { return DrawableInputStream::readDrawable(in); }), FormatError);

    // Counts that no file can hold are refused before anything is allocated.
    for (int32_t n : {-1, 0x7FFFFFFF}) {
        // `b` puts `n` as the cell count after tag 1, loop count -1 and fps 4. `c` puts cell count
        // 0 and then `n` as the frame count.
        Bytes b;
        putInt(b, 1);
        putInt(b, -1);
        putInt(b, 4);
        putInt(b, n);
        EXPECT_THROW(readFrom(b, [](auto& in) { return DrawableInputStream::readDrawable(in); }), FormatError);
        Bytes c;
        putInt(c, 1);
        putInt(c, -1);
        putInt(c, 4);
        putInt(c, 0);
        putInt(c, n);
        EXPECT_THROW(readFrom(c, [](auto& in) { return DrawableInputStream::readDrawable(in); }), FormatError);
    }

    // Animations nested inside each other without end.
    Bytes deep;
    // Each pass writes tag 1, loop count -1, fps 1, one cell with index 0, and one frame, which is
    // the next pass. The bytes end without ever closing the nesting, so FormatError rather than
    // IOError shows that the depth is refused before the end of input is reached.
    for (int i = 0; i < 10000; ++i) {
        putInt(deep, 1);
        putInt(deep, -1);
        putInt(deep, 1);
        putInt(deep, 1);
        putInt(deep, 0);
        putInt(deep, 1);
    }
    EXPECT_THROW(readFrom(deep, [](auto& in) { return DrawableInputStream::readDrawable(in); }), FormatError);

    // Every truncation of a good record ends in an I/O error.
    auto good = writeBytes([](auto& out) { fourWay(2)->write(out); });
    // Every prefix from 0 bytes to one byte short must raise IOError.
    for (size_t len = 0; len < good.size(); ++len) {
        Bytes cut(good.begin(), good.begin() + ptrdiff_t(len));
        EXPECT_THROW(readFrom(cut, [](auto& in) { return DrawableInputStream::readDrawable(in); }), IOError)
            << "length " << len;
    }
    auto back = readFrom(good, [](auto& in) { return DrawableInputStream::readDrawable(in); });
    // The whole record reads back and writes out byte for byte the same.
    EXPECT_EQ(writeBytes([&](auto& out) { back->write(out); }), good);
}

}  // namespace
}  // namespace quorvel::test
