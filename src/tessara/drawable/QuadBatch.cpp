/*
 * Keeps one State, shared by the whole process, that Scope, Pause, AlphaTestOff and Unmodulated
 * adjust around drawing. While isCollecting holds, Texture calls add, which appends four
 * interleaved vertices per rectangle. flush binds the run's texture, draws every rectangle with
 * one glDrawElements call and empties the vertices. The outermost Scope flushes at its end, and a
 * Pause flushes on entry, so what was collected reaches the GL before the paused draws.
 */
#include "tessara/drawable/QuadBatch.h"

#include <GL/gl.h>

#include <vector>

namespace quorvel::tessara::drawable {

namespace {
// x, y, z, s, t, r, g, b, a (the colour is sent only for runs drawn with setColour)
constexpr int kFloatsPerVertex = 9;

// scopes and pauses count the live Scope and Pause objects. texture and colouredRun describe the
// run now held in vertices; coloured is the mode for the next add.
struct State {
    int scopes = 0;
    int pauses = 0;
    uint32_t texture = 0;
    bool colouredRun = false;
    bool coloured = false;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<float> vertices;
    std::vector<GLuint> indices;  // 0 1 2 2 1 3 for each picture, kept from flush to flush
    int64_t drawCalls = 0;
};

// A function-local static, so the state is made on first use and every caller shares it.
State& state() {
    static State s;
    return s;
}

void vertex(State& st, float x, float y, float z, float s, float t) {
    st.vertices.insert(st.vertices.end(), {x, y, z, s, t, st.colour[0], st.colour[1], st.colour[2], st.colour[3]});
}
}  // namespace

QuadBatch::Scope::Scope() { ++state().scopes; }

QuadBatch::Scope::~Scope() {
    State& s = state();
    // Only the end of the outermost scope draws; inner scopes leave their rectangles for it.
    if (--s.scopes == 0) flush();
}

QuadBatch::Pause::Pause() {
    // Flushing before counting the pause keeps the collected rectangles ahead of the paused draws.
    flush();
    ++state().pauses;
}

QuadBatch::Pause::~Pause() { --state().pauses; }

QuadBatch::AlphaTestOff::AlphaTestOff(bool off) : mOff(off && glIsEnabled(GL_ALPHA_TEST)) {
    if (!mOff) return;
    flush();
    glDisable(GL_ALPHA_TEST);
}

QuadBatch::AlphaTestOff::~AlphaTestOff() {
    if (!mOff) return;
    flush();
    glEnable(GL_ALPHA_TEST);
}

namespace {
bool drawsInWhiteModulated() {
    // A coloured run carries its own colours, which GL_REPLACE would discard.
    if (state().coloured || glIsEnabled(GL_LIGHTING)) return false;
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    return mode == GL_MODULATE && QuadBatch::isCurrentColourWhite();
}
}  // namespace

bool QuadBatch::isCurrentColourWhite() {
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    return colour[0] == 1.0f && colour[1] == 1.0f && colour[2] == 1.0f && colour[3] == 1.0f;
}

QuadBatch::Unmodulated::Unmodulated() : mOn(drawsInWhiteModulated()) {
    if (!mOn) return;
    flush();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

QuadBatch::Unmodulated::~Unmodulated() {
    if (!mOn) return;
    flush();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

bool QuadBatch::isCollecting() {
    const State& s = state();
    return s.scopes > 0 && s.pauses == 0;
}

void QuadBatch::add(uint32_t texture, float x0, float y0, float x1, float y1, float z, const Texture::TexCoords& c) {
    State& s = state();
    // A run holds one texture and one colour mode, because flush binds one texture and either
    // sends the colour array or does not.
    if (!s.vertices.empty() && (texture != s.texture || s.coloured != s.colouredRun)) flush();
    s.texture = texture;
    s.colouredRun = s.coloured;
    // The corners of the strip a single picture is drawn with, in its order; flush draws its two
    // triangles.
    vertex(s, x1, y1, z, c.s1, c.t1);
    vertex(s, x0, y1, z, c.s0, c.t1);
    vertex(s, x1, y0, z, c.s1, c.t0);
    vertex(s, x0, y0, z, c.s0, c.t0);
}

void QuadBatch::flush() {
    State& s = state();
    if (s.vertices.empty()) return;
    glBindTexture(GL_TEXTURE_2D, s.texture);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glVertexPointer(3, GL_FLOAT, stride, s.vertices.data());
    glTexCoordPointer(2, GL_FLOAT, stride, s.vertices.data() + 3);
    if (s.colouredRun) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, stride, s.vertices.data() + 5);
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
    }
    // Each picture's four corners are shaded once and shared by its two triangles.
    const size_t quads = s.vertices.size() / (4 * kFloatsPerVertex);
    // The index list only grows. With 2 pictures indexed and 3 now held, first is 8, so the third
    // picture's triangles are 8 9 10 and 10 9 11.
    while (s.indices.size() < quads * 6) {
        const GLuint first = GLuint(s.indices.size() / 6 * 4);
        s.indices.insert(s.indices.end(), {first, first + 1, first + 2, first + 2, first + 1, first + 3});
    }
    glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, s.indices.data());
    glPopClientAttrib();
    ++s.drawCalls;
    // Only the vertices are emptied; the next add overwrites texture and colouredRun.
    s.vertices.clear();
}

void QuadBatch::setColour(float r, float g, float b, float a) {
    State& s = state();
    s.coloured = true;
    s.colour[0] = r;
    s.colour[1] = g;
    s.colour[2] = b;
    s.colour[3] = a;
}

void QuadBatch::clearColour() {
    State& s = state();
    s.coloured = false;
    s.colour[0] = s.colour[1] = s.colour[2] = s.colour[3] = 1.0f;
}

int64_t QuadBatch::drawCalls() { return state().drawCalls; }

}  // namespace quorvel::tessara::drawable
