#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/ManualClock.h"
#include "support/PictureTestSupport.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/util/DataInputStream.h"
#include "tessara/util/DataOutputStream.h"
#include "ui/AbstractScreen.h"
#include "ui/Font.h"
#include "ui/widgets/Widget.h"
#include "util/Timer.h"

namespace uitest {

using quorvel::ui::AbstractScreen;
using quorvel::ui::Font;
using quorvel::ui::widgets::Widget;

using quorvel::test::ManualClock;

// A font whose every glyph is a solid block `advance` pixels wide and `height` high (at scale 1):
// measuring is plain arithmetic and drawn text is a row of blocks.
inline std::unique_ptr<Font> blockFont(int height = 20, int advance = 10, const std::string& name = "ui_test_font") {
    auto bytes = quorvel::test::writeBytes([&](quorvel::tessara::util::DataOutputStream& out) {
        out.writeInt(height);
        out.writeInt(height);
        for (int i = 0; i < Font::kCharCount; ++i) out.writeInt(advance);
        out.writeUTF(name);
        quorvel::tessara::drawable::TextureWrapper(quorvel::test::solid(256, 256, quorvel::test::rgba(255, 255, 255)))
            .write(out);
    });
    std::istringstream is(quorvel::test::str(bytes));
    quorvel::tessara::util::DataInputStream in(is);
    auto font = Font::read(in);
    font->build();
    return font;
}

// Registers a one-colour picture of that size.
inline void addPicture(const std::string& name, int w, int h, uint32_t colour = quorvel::test::rgba(255, 255, 255)) {
    quorvel::tessara::drawable::TextureManager::addTexture(
        name, std::make_shared<quorvel::tessara::drawable::TextureWrapper>(quorvel::test::solid(w, h, colour)));
}

// A screen with nothing of its own to draw; without a window unless given one.
class PlainScreen : public AbstractScreen {
public:
    explicit PlainScreen(Font* font = nullptr, Window* window = nullptr) : AbstractScreen(window, font) {}
    using AbstractScreen::render;

protected:
    void render(Window&) override {}
};

// A widget that writes every event it receives into a shared log ("<name>:<event>") and answers
// with the results it is given.
class Probe : public Widget {
public:
    Probe(std::vector<std::string>& log, std::string name, int w = 10, int h = 10) : mLog(log), mName(std::move(name)) {
        setSize(w, h);
    }

    bool pressResult = true;
    bool releaseResult = false;
    bool keyResult = true;
    bool controllerResult = true;

    void render(AbstractScreen&) override { note("render"); }
    void added(AbstractScreen&) override { note("added"); }
    void removed(AbstractScreen&) override { note("removed"); }
    bool mouseRelease(int x, int y) override {
        note("release", x, y);
        return releaseResult;
    }
    bool mousePress(int x, int y) override {
        note("press", x, y);
        return pressResult;
    }
    void mouseMoved(int x, int y) override { note("moved", x, y); }
    void mouseEnter(int x, int y) override { note("enter", x, y); }
    void mouseExit(int x, int y) override { note("exit", x, y); }
    void gotFocus() override { note("gotFocus"); }
    void lostFocus() override { note("lostFocus"); }
    bool keyPressed(int key, char) override {
        note("key", key);
        return keyResult;
    }
    bool keyReleased(int key, char) override {
        note("keyUp", key);
        return keyResult;
    }
    bool controllerPressed() override {
        note("controller");
        return controllerResult;
    }

private:
    void note(const std::string& what) { mLog.push_back(mName + ":" + what); }
    void note(const std::string& what, int a) { note(what + " " + std::to_string(a)); }
    void note(const std::string& what, int a, int b) { note(what + " " + std::to_string(a) + "," + std::to_string(b)); }

    std::vector<std::string>& mLog;
    std::string mName;
};

}  // namespace uitest
