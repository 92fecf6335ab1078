/*
 * Test helpers for the tile code. FakeDrawable records each draw call in one shared, process-wide
 * list instead of rendering, and ClockTest puts the timer on a clock the test sets and empties
 * that list. The remaining helpers build big-endian shorts and length-prefixed strings, and
 * readFrom reads bytes back through a DataInputStream. ClockTest::SetUp has to run before the log
 * is inspected, because the log would otherwise still hold entries from earlier tests; TearDown
 * gives the timer its own source back.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/PictureTestSupport.h"
#include "tessara/drawable/Drawable.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/util/DataInputStream.h"
#include "util/Timer.h"

namespace quorvel::test {

// One call of a recording drawable.
struct DrawCall {
    std::string name;
    int x;
    int y;
    float scale;  // 0 for the unscaled form
};

// A function-local static, so every FakeDrawable in every test appends to the same vector; only
// ClockTest::SetUp clears it.
inline std::vector<DrawCall>& drawLog() {
    static std::vector<DrawCall> log;
    return log;
}

// A drawable of a given size that records where it is drawn instead of drawing.
class FakeDrawable : public tessara::drawable::Drawable {
public:
    FakeDrawable(std::string name, int w, int h) : mName(std::move(name)), mW(w), mH(h) {}
    using Drawable::draw;
    // Writes a texture-reference record (type tag, then the name), so written output reads back as
    // a reference by name.
    void write(tessara::util::DataOutputStream& out) const override {
        out.writeInt(TYPE_TEXTURE_REF);
        out.writeUTF(mName);
    }
    void recalcSize() override {}
    int getWidth() const override { return mW; }
    int getHeight() const override { return mH; }
    // The scaled form logs its scale and the unscaled form logs 0, so a test can tell which
    // overload was called.
    void draw(int, int, int x, int y, float scale) override { drawLog().push_back({mName, x, y, scale}); }
    void draw(int, int, int x, int y) override { drawLog().push_back({mName, x, y, 0.0f}); }
    void appendTextureNames(std::vector<std::string>& names) const override { names.push_back(mName); }

private:
    std::string mName;
    int mW;
    int mH;
};

inline std::shared_ptr<FakeDrawable> fake(const std::string& name, int w = 32, int h = 32) {
    return std::make_shared<FakeDrawable>(name, w, h);
}

// The millisecond clock under the test's control.
class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The second argument is ticks per second (BasicsTest reads 2500999 at 1000000 as 2500
        // ms), so at 1000 the value of mNow is taken as milliseconds.
        util::Timer::setSource([this] { return mNow; }, 1000);
        drawLog().clear();
    }
    void TearDown() override { util::Timer::resetSource(); }
    void at(int64_t ms) { mNow = ms; }
    int64_t mNow = 1;
};

inline std::shared_ptr<tessara::drawable::TextureWrapper> solidGrid(int w, int h, uint32_t colour) {
    return std::make_shared<tessara::drawable::TextureWrapper>(solid(w, h, colour));
}

// High byte first and only the low 16 bits kept: 300 gives 0x01 then 0x2C.
inline void putShort(Bytes& b, int v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

inline void putString(Bytes& b, const std::string& s) {
    // The length prefix counts bytes, not characters.
    putShort(b, int(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

template <class F>
auto readFrom(const Bytes& b, F&& f) {
    // The bytes are copied into a string stream. f gets a reader at their start, and readFrom
    // returns whatever f returns.
    std::istringstream is(str(b));
    tessara::util::DataInputStream in(is);
    return f(in);
}

}  // namespace quorvel::test
