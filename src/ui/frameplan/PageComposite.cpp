/*
 * Keeps at most two textures, each holding a window-sized render of a background plus pictures
 * that stay put, and draws the parts of one around a covered rectangle. make finds a match or
 * renders into a new texture through a framebuffer, with the GL matrix and attribute state saved
 * and put back, then records what it drew from. find, has and draw look an entry up by window
 * size, the background's identity, and each picture's texture and position in order. Entries hold
 * weak references, so a freed texture stops matching. A third make drops the oldest entry.
 */
#include "ui/frameplan/PageComposite.h"

#include <GL/gl.h>

#include <exception>
#include <memory>

#include "platform/GlFramebuffer.h"
#include "platform/GlTextures.h"
#include "tessara/drawable/QuadBatch.h"
#include "tessara/drawable/TextureWrapper.h"
#include "tessara/drawable/Window.h"

namespace quorvel::ui::frameplan {

using tessara::drawable::QuadBatch;
using tessara::drawable::TextureWrapper;

namespace {
// The cap on kept composites; make deletes the oldest texture before adding one past it.
constexpr size_t kKept = 2;
}  // namespace

PageComposite::~PageComposite() {
    // Kept holds raw GL texture names, so eviction in make and this loop are the only places they
    // are released.
    for (Kept& k : mKept) platform::deleteTexture(k.texture);
}

bool PageComposite::Kept::matches(const TextureWrapper& bg, const std::vector<Picture>& p, int w, int h) const {
    // The background is compared by address through the weak reference, so a freed background
    // locks to null and never matches. The window size must be exact, since the texture was drawn
    // at that size.
    if (width != w || height != h || background.lock().get() != &bg || pictures.size() != p.size()) return false;
    for (size_t i = 0; i < p.size(); ++i) {
        const Placed& k = pictures[i];
        // Order counts: the same pictures in another order do not match. A picture with no
        // texture, or one whose recorded texture has expired, never matches.
        if (k.x != p[i].x || k.y != p[i].y || !p[i].texture || k.texture.lock() != p[i].texture) return false;
    }
    return true;
}

const PageComposite::Kept* PageComposite::find(const TextureWrapper& background, const std::vector<Picture>& pictures,
                                               int w, int h) const {
    // Linear scan over at most two entries; the first match wins.
    for (const Kept& k : mKept)
        if (k.matches(background, pictures, w, h)) return &k;
    return nullptr;
}

bool PageComposite::has(const TextureWrapper& background, const std::vector<Picture>& pictures, int w, int h) const {
    return find(background, pictures, w, h) != nullptr;
}

bool PageComposite::make(const tessara::drawable::Window& window, const std::shared_ptr<TextureWrapper>& background,
                         const std::vector<Picture>& pictures, const std::function<void()>& draw) {
    const int w = window.getWidth(), h = window.getHeight();
    // With no background or an empty window nothing is made and the caller draws the usual way.
    if (!background || w <= 0 || h <= 0) return false;
    // Already kept: true without calling `draw`, so a caller may call make every frame.
    if (has(*background, pictures, w, h)) return true;
    if (!platform::GlFramebuffer::available()) return false;
    const int tw = platform::textureSide(w), th = platform::textureSide(h);
    GLint most = 0;
    // Checked before any texture exists, so a window too big for the GL leaves nothing to clean
    // up.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    if (tw > most || th > most) return false;

    Kept kept;
    kept.texture = platform::newTexture(tw, th, GL_NEAREST);
    std::unique_ptr<platform::GlFramebuffer> target;
    try {
        target = std::make_unique<platform::GlFramebuffer>(kept.texture);
    } catch (const std::exception&) {
        // The GL refuses to draw into this texture: the page goes picture by picture.
        platform::deleteTexture(kept.texture);
        return false;
    }
    // What the window collected goes to the window; its viewport and clear colour are put back.
    QuadBatch::flush();
    glPushAttrib(GL_VIEWPORT_BIT | GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    // The projection matrix is left alone, so `draw` renders under the window's projection with an
    // identity modelview.
    glPushMatrix();
    glLoadIdentity();
    // Undoes the setup in reverse order; both the success and the exception paths run it.
    const auto restore = [] {
        platform::GlFramebuffer::unbind();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
    };
    try {
        target->bind();
        // The window's own rows: the texture's row 0 is the window's bottom row.
        glViewport(0, 0, w, h);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        draw();
        // Flushed while the framebuffer is still bound, so quads queued by `draw` land in the
        // texture and not in the window.
        QuadBatch::flush();
    } catch (...) {
        restore();
        platform::deleteTexture(kept.texture);
        // The exception goes on to the caller; nothing is recorded and the new texture is gone.
        throw;
    }
    restore();
    kept.textureWidth = tw;
    kept.textureHeight = th;
    kept.width = w;
    kept.height = h;
    kept.background = background;
    // Stored as weak references, so a kept entry keeps none of the pictures alive.
    for (const Picture& p : pictures) kept.pictures.push_back({p.texture, p.x, p.y});
    // Eviction waits until the new texture is drawn; the front is the oldest because entries are
    // appended.
    if (mKept.size() == kKept) {
        platform::deleteTexture(mKept.front().texture);
        mKept.erase(mKept.begin());
    }
    mKept.push_back(std::move(kept));
    return true;
}

bool PageComposite::draw(const tessara::drawable::Window& window, const TextureWrapper& background,
                         const std::vector<Picture>& pictures, const Rectangle& covered) const {
    const int w = window.getWidth(), h = window.getHeight();
    const Kept* k = find(background, pictures, w, h);
    // No kept composite: nothing is drawn and the caller draws the background and pictures itself.
    if (!k) return false;
    const float sw = float(k->textureWidth), sh = float(k->textureHeight);
    QuadBatch::Scope batch;
    QuadBatch::AlphaTestOff alphaTestOff(true);
    QuadBatch::Unmodulated unmodulated;
    // Empty strips are skipped; with nothing covered, around returns the whole window as one
    // strip.
    for (const Rectangle& r : around(covered, w, h)) {
        if (r.w <= 0 || r.h <= 0) continue;
        // Window rows grow downward, the texture's (the GL's) upward.
        const int64_t bottom = int64_t(h) - r.y - r.h, top = int64_t(h) - r.y;
        // Coordinates divide by the texture's own size, so only its lower-left w x h part is read;
        // e.g. sw = 1024 and a right edge of 800 gives 0.78125.
        const tessara::drawable::TextureCoords c{float(r.x) / sw, float(bottom) / sh, float(int64_t(r.x) + r.w) / sw,
                                                 float(top) / sh};
        QuadBatch::add(k->texture, float(r.x), float(bottom), float(int64_t(r.x) + r.w), float(top), 0.0f, c);
    }
    return true;
}

std::vector<Rectangle> PageComposite::around(const Rectangle& covered, int w, int h) {
    // Clipped to the window first, so a rectangle hanging off an edge only trims what lies inside.
    const Rectangle c = covered.intersect(Rectangle(0, 0, w, h));
    if (c.w <= 0 || c.h <= 0) return {Rectangle(0, 0, w, h)};
    const int32_t x0 = c.x, y0 = c.y, x1 = c.x + c.w, y1 = c.y + c.h;
    // E.g. w = 800, h = 600, covered (100, 50, 200, 100) gives top (0, 0, 800, 50), bottom (0,
    // 150, 800, 450), left (0, 50, 100, 100) and right (300, 50, 500, 100). Top and bottom span
    // the full width and the sides only the covered rows, so no strips overlap.
    return {{0, 0, w, y0}, {0, y1, w, h - y1}, {0, y0, x0, y1 - y0}, {x1, y0, w - x1, y1 - y0}};
}

}  // namespace quorvel::ui::frameplan
