#include "tessara/drawable/QuadBatch.h"

#include <GL/gl.h>

#include <vector>

namespace quorvel::tessara::drawable {

namespace {
// x, y, z, s, t
constexpr int kFloatsPerVertex = 5;

struct State {
    int scopes = 0;
    int pauses = 0;
    uint32_t texture = 0;
    std::vector<float> vertices;
    int64_t drawCalls = 0;
};

State& state() {
    static State s;
    return s;
}

void vertex(std::vector<float>& v, float x, float y, float z, float s, float t) { v.insert(v.end(), {x, y, z, s, t}); }
}  // namespace

QuadBatch::Scope::Scope() { ++state().scopes; }

QuadBatch::Scope::~Scope() {
    State& s = state();
    if (--s.scopes == 0) flush();
}

QuadBatch::Pause::Pause() {
    flush();
    ++state().pauses;
}

QuadBatch::Pause::~Pause() { --state().pauses; }

bool QuadBatch::isCollecting() {
    const State& s = state();
    return s.scopes > 0 && s.pauses == 0;
}

void QuadBatch::add(uint32_t texture, float x0, float y0, float x1, float y1, float z, const Texture::TexCoords& c) {
    State& s = state();
    if (!s.vertices.empty() && texture != s.texture) flush();
    s.texture = texture;
    // The two triangles of the strip a single picture is drawn with, in its order.
    std::vector<float>& v = s.vertices;
    vertex(v, x1, y1, z, c.s1, c.t1);
    vertex(v, x0, y1, z, c.s0, c.t1);
    vertex(v, x1, y0, z, c.s1, c.t0);
    vertex(v, x1, y0, z, c.s1, c.t0);
    vertex(v, x0, y1, z, c.s0, c.t1);
    vertex(v, x0, y0, z, c.s0, c.t0);
}

void QuadBatch::flush() {
    State& s = state();
    if (s.vertices.empty()) return;
    glBindTexture(GL_TEXTURE_2D, s.texture);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glVertexPointer(3, GL_FLOAT, stride, s.vertices.data());
    glTexCoordPointer(2, GL_FLOAT, stride, s.vertices.data() + 3);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(s.vertices.size() / kFloatsPerVertex));
    glPopClientAttrib();
    ++s.drawCalls;
    s.vertices.clear();
}

int64_t QuadBatch::drawCalls() { return state().drawCalls; }

}  // namespace quorvel::tessara::drawable
