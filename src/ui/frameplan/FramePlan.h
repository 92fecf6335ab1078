#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/Rectangle.h"
#include "ui/frameplan/PageComposite.h"

namespace quorvel::tessara::drawable {
class TextureWrapper;
class Window;
}  // namespace quorvel::tessara::drawable

namespace quorvel::ui {
class AbstractMazeRenderer;
}

namespace quorvel::ui::frameplan {

using Picture = PageComposite::Picture;

// What the frame's plan decided for one frame of the maze view, before its page is drawn.
struct MazeFrame {
    // The window rectangle the maze's drawing fills with opaque pixels: the page's background is
    // left out there.
    Rectangle cover;
    // Nothing but black lies under what shows of the unturned floor (the maze may go without the
    // alpha test).
    bool floorOverBlack = false;
    // The spotlights' darkness falls where the window is black already (it may be left out).
    bool darkOnBlack = false;
    // The status panel's still pictures may go with the page: nothing drawn between the page
    // and the panel reaches them.
    bool panelInPage = false;
    // The page goes to the renderer as soon as it is drawn: much follows it.
    bool handOverAfterPage = false;
};

// The one place that knows how a frame is made cheap on a software renderer. The screens, the maze
// view, its challenges and the status panel say what they draw and where it can reach; the plan
// decides what goes into the page's one picture (made once, through a framebuffer object, before
// the frame draws anything), what part of the page's background the maze hides, and when the
// frame is handed to the renderer. Each screen holds one plan, which keeps its page's picture.
//
// The plain path is the reference and stays: without composition (setComposesPage(false), or a
// GL that cannot draw into textures) the page is drawn picture by picture, and a drawing that
// says nothing of where it reaches is taken to reach everywhere.
class FramePlan {
public:
    FramePlan();
    ~FramePlan();
    FramePlan(const FramePlan&) = delete;
    FramePlan& operator=(const FramePlan&) = delete;

    // A page: its background picture (by name) with its pictures that stay put drawn on it, the
    // background left out inside `covered` (window pixels), which the caller fills with opaque
    // pixels afterwards. With `extra` and where the page is composed, those go into its picture
    // too; true where they did (else the caller draws them where they belong in its frame:
    // always where `extra` is empty).
    bool drawPage(tessara::drawable::Window& window, const std::string& background,
                  const std::vector<Picture>& pictures, const Rectangle& covered = Rectangle(),
                  const std::vector<Picture>& extra = {}, bool composable = false);
    // Pictures drawn one by one, in order.
    static void drawPictures(tessara::drawable::Window& window, const std::vector<Picture>& pictures);

    // The maze view's frame: its maze drawn with the top left corner at (left, top) this frame,
    // under the view's transformations, spotlights and challenges as they are now set.
    MazeFrame planMaze(const AbstractMazeRenderer& view, int32_t left, int32_t top,
                       const std::vector<Picture>& panelStill) const;
    // After the maze view's page: hands the frame over where the plan says so.
    static void pageDrawn(tessara::drawable::Window& window, const MazeFrame& frame);
    // After the whole frame is drawn: the frame goes to the renderer before the frame's input and
    // logic and is shown after them, so that a software renderer fills it meanwhile.
    static void frameDrawn(tessara::drawable::Window& window);

    // Before the window is cleared: makes the page's picture the last frame asked for (drawing
    // into a texture once the frame has begun would make a software renderer wait for it).
    void prepare(tessara::drawable::Window& window);
    // The page's picture is used where `on` (the default); off, the page is drawn picture by
    // picture. isPageComposed: whether the last page drawn came from its picture.
    void setComposesPage(bool on);
    bool isPageComposed() const { return mPageComposed; }

private:
    // Whether the background is drawn texel for pixel with the nearest texel this frame.
    static bool isPlain(const tessara::drawable::TextureWrapper& bg);
    static void drawBackground(tessara::drawable::Window& window, const std::string& name, const Rectangle& covered);
    static void drawBackgroundPicture(tessara::drawable::Window& window, const tessara::drawable::TextureWrapper& bg,
                                      const Rectangle& covered, bool plain);
    bool drawComposite(tessara::drawable::Window& window, const std::string& background,
                       const std::vector<Picture>& pictures, const Rectangle& covered);

    // The maze's part of the plan.
    static Rectangle getMazeCover(const AbstractMazeRenderer& view, int32_t left, int32_t top);
    static Rectangle getFloor(const AbstractMazeRenderer& view, int32_t left, int32_t top);
    static Rectangle getArea(const AbstractMazeRenderer& view);
    static bool isStencilDark(const AbstractMazeRenderer& view);
    static bool isFloorOverBlack(const AbstractMazeRenderer& view, const Rectangle& cover, int32_t left, int32_t top);
    static bool sendsMuchAfterPage(const AbstractMazeRenderer& view);
    static bool panelMayGoInPage(const AbstractMazeRenderer& view, int32_t left, int32_t top,
                                 const std::vector<Picture>& panelStill);
    static bool projectTurned(const AbstractMazeRenderer& view, const Rectangle& floor, double x[4], double y[4]);
    static Rectangle getTurnedCover(const AbstractMazeRenderer& view, const Rectangle& floor);
    static Rectangle getTurnedBounds(const AbstractMazeRenderer& view, const Rectangle& floor);

    bool mComposes = true;
    std::unique_ptr<PageComposite> mComposite;
    std::vector<Picture> mComposed;  // this frame's page pictures, extras included
    bool mPageComposed = false;
    // The composite to make at the next prepare.
    std::shared_ptr<tessara::drawable::TextureWrapper> mWantedBackground;
    std::vector<Picture> mWantedPictures;
};

}  // namespace quorvel::ui::frameplan
