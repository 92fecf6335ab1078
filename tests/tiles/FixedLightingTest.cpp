// The colours worked out for the GL's fixed lighting must be the GL's own: the GL's feedback mode
// hands back the colour it gave each vertex, to compare with.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/GlFixture.h"
#include "tessara/drawable/FixedLighting.h"

namespace quorvel::test {
namespace {

using tessara::drawable::FixedLighting;

// One GlWindow is shared by the whole suite. Every test, and each case inside a test, resets the
// fixed-function lighting state first, so no case inherits another's lights or matrices.
class FixedLightingTest : public ::testing::Test {
protected:
    // The window is made before the suite's first test and deleted after its last. sWindow is kept
    // only so it can be deleted.
    static void SetUpTestSuite() { sWindow = new GlWindow(800, 600); }
    static void TearDownTestSuite() {
        delete sWindow;
        sWindow = nullptr;
    }
    void SetUp() override { reset(); }
    // Resetting on the way out too leaves lighting off for whatever runs next in the same context.
    void TearDown() override { reset(); }

    // The GL's lighting state as the window starts.
    static void reset() {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        GLint lights = 0;
        glGetIntegerv(GL_MAX_LIGHTS, &lights);
        // Every light the GL offers is turned off, not only the four that the cases use.
        for (GLint i = 0; i < lights; ++i) glDisable(GLenum(GL_LIGHT0 + i));
        for (GLenum cap : {GL_LIGHTING, GL_COLOR_MATERIAL, GL_NORMALIZE, GL_RESCALE_NORMAL}) glDisable(cap);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
        // These are the GL's initial material and light model values, so after reset the state
        // matches a new context.
        const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1.0f}, diffuse[] = {0.8f, 0.8f, 0.8f, 1.0f},
                      black[] = {0.0f, 0.0f, 0.0f, 1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        // The current normal applies to every point drawn later. Pointing it along +z faces it
        // toward the lights above the screen.
        glNormal3f(0.0f, 0.0f, 1.0f);
    }

    // A spotlight as the maze view makes them: `height` above the screen at (x, y), shining down
    // with a 45-degree cone, set under the identity matrix.
    static void spot(GLenum light, float x, float y, float height, const GLfloat* colour = nullptr) {
        static const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
        const GLfloat position[] = {x, y, height, 1.0f}, down[] = {0.0f, 0.0f, -1.0f};
        // The GL transforms a light's position and direction by the modelview matrix when they are
        // set. Loading the identity fixes the light in eye space whatever matrix the case has set,
        // and the push and pop keep the case's matrix.
        glPushMatrix();
        glLoadIdentity();
        glEnable(light);
        glLightfv(light, GL_DIFFUSE, colour ? colour : white);
        glLightfv(light, GL_POSITION, position);
        glLightfv(light, GL_SPOT_DIRECTION, down);
        // The cutoff is a half-angle. With tan 45 = 1, a light at height 80.5 lights a circle of
        // radius 80.5 on the z = 0 plane, so the points reach into the light and out of it.
        glLightf(light, GL_SPOT_CUTOFF, 45.0f);
        glPopMatrix();
    }

    // The GL's colours for the points, under the current modelview matrix, in a projection that
    // clips none of them.
    static std::vector<float> glColours(const std::vector<std::pair<float, float>>& points) {
        // In GL_3D_COLOR feedback with RGBA colour, each point takes 8 floats: a token, x, y, z,
        // and four colour values. The extra 16 floats are spare room.
        std::vector<GLfloat> buffer(points.size() * 8 + 16);
        glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        // The points lie within x 200..560 and y 150..450. A box 4000 wide and 10000 deep keeps
        // them inside even after a case moves, scales or turns the drawing.
        glOrtho(-2000.0, 2000.0, -2000.0, 2000.0, -5000.0, 5000.0);
        glMatrixMode(GL_MODELVIEW);
        // Feedback mode can only start after glFeedbackBuffer has been given a buffer.
        glRenderMode(GL_FEEDBACK);
        glBegin(GL_POINTS);
        for (auto [x, y] : points) glVertex2f(x, y);
        glEnd();
        // glRenderMode returns the number of floats written, or a negative count if the buffer
        // overflowed. In that case the loop takes nothing and the size check in the test fails.
        const GLint values = glRenderMode(GL_RENDER);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        std::vector<float> colours;
        // Each record is read as token, x, y, z, then the colour at offsets 4 to 7.
        for (GLint i = 0; i + 8 <= values; i += 8) {
            EXPECT_EQ(buffer[size_t(i)], GLfloat(GL_POINT_TOKEN));
            colours.insert(colours.end(), &buffer[size_t(i) + 4], &buffer[size_t(i) + 8]);
        }
        return colours;
    }

    static GlWindow* sWindow;
};
GlWindow* FixedLightingTest::sWindow = nullptr;

TEST_F(FixedLightingTest, ColoursAreTheGlsOwnUnderSpotlightsMovedTurnedAndScaledAlsoRowByRow) {
    const GLfloat orange[] = {1.0f, 0.6f, 0.2f, 1.0f};
    struct Case {
        const char* what;
        std::function<void()> setUp;
        // Cases with the light not reaching every point must leave at least one point unlit.
        bool everywhere = false;  // the light reaches every point
    };
    const Case cases[] = {
        {"two spotlights as the maze view makes them",
         [] {
             spot(GL_LIGHT0, 310.0f, 300.5f, 80.5f);
             spot(GL_LIGHT3, 420.0f, 250.0f, 50.5f);
         }},
        {"the drawing moved and scaled (the normal is not made unit length)",
         [] {
             spot(GL_LIGHT0, 310.0f, 300.5f, 80.5f);
             glTranslatef(-23.0f, 17.0f, 0.0f);
             // The scale is uneven and GL_NORMALIZE is off, so the transformed normal is not unit
             // length, and the GL lights with it as it is.
             glScalef(1.5f, 1.25f, 0.8f);
         }},
        {"the drawing turned about the vertical axis",
         [] {
             spot(GL_LIGHT0, 310.0f, 300.5f, 120.5f);
             glTranslatef(400.0f, 0.0f, 0.0f);
             // Translating, rotating and translating back turns the drawing about the vertical
             // line x = 400 rather than about the origin.
             glRotatef(35.0f, 0.0f, 1.0f, 0.0f);
             glTranslatef(-400.0f, 0.0f, 0.0f);
         }},
        {"a coloured light with its own ambient, attenuation and a spot exponent; emission; normalised normals",
         [&] {
             spot(GL_LIGHT1, 350.0f, 280.0f, 90.5f, orange);
             const GLfloat ambient[] = {0.1f, 0.05f, 0.0f, 1.0f}, emission[] = {0.0f, 0.02f, 0.05f, 1.0f};
             glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
             glLightf(GL_LIGHT1, GL_SPOT_EXPONENT, 3.0f);
             glLightf(GL_LIGHT1, GL_CONSTANT_ATTENUATION, 0.5f);
             glLightf(GL_LIGHT1, GL_LINEAR_ATTENUATION, 0.004f);
             glLightf(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, 0.00001f);
             glMaterialfv(GL_FRONT, GL_EMISSION, emission);
             glEnable(GL_NORMALIZE);
             glScalef(0.5f, 0.5f, 0.5f);
             // The two scales multiply to the identity. The normal below has length above one, so
             // only GL_NORMALIZE brings it to unit length.
             glScalef(2.0f, 2.0f, 2.0f);
             glNormal3f(0.3f, -0.2f, 2.0f);
         }},
        {"a light from afar, no spot",
         [] {
             // A w of 0 makes a directional light. Its cutoff is never set, so it is no spotlight
             // and reaches every point.
             const GLfloat from[] = {1.0f, 2.0f, 3.0f, 0.0f}, white[] = {1.0f, 1.0f, 1.0f, 1.0f};
             glEnable(GL_LIGHT2);
             glLightfv(GL_LIGHT2, GL_DIFFUSE, white);
             glLightfv(GL_LIGHT2, GL_POSITION, from);
         },
         true},
        {"more light than the colour holds (clamped)",
         [] {
             // Three white spotlights at one place add up to more than 1 per component. The GL
             // clamps each component to 0..1.
             for (GLenum light : {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2}) spot(light, 330.0f, 300.5f, 100.5f);
         }},
    };
    // Rows of points, as the maze picture's cell corners lie.
    constexpr int kAcross = 25, kStep = 15, kLeft = 200;
    std::vector<std::pair<float, float>> points;
    // Rows run y = 150, 165, ... 450, which is 21 rows of 25 points from x = 200 to 560: 525
    // points in all.
    for (int y = 150; y <= 450; y += kStep)
        for (int i = 0; i < kAcross; ++i) points.push_back({float(kLeft + i * kStep), float(y)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        glEnable(GL_LIGHTING);
        c.setUp();
        FixedLighting lighting;
        // capture is taken after the case has set its state, and must succeed for every state
        // listed here. The next test lists the states it refuses.
        ASSERT_TRUE(lighting.capture());
        const std::vector<float> want = glColours(points);
        // Four colour values per point. A lost or clipped point changes this count.
        ASSERT_EQ(want.size(), points.size() * 4);
        int lit = 0;
        std::vector<float> row(kAcross * 4);
        for (size_t i = 0; i < points.size(); ++i) {
            float got[4];
            lighting.colourAt(points[i].first, points[i].second, got);
            // The row's colours are worked out once, at its first point, for x = kLeft + i *
            // kStep. Each point of the row is then checked against them.
            if (i % kAcross == 0) lighting.rowColours(kLeft, points[i].second, kStep, kAcross, row.data());
            for (int k = 0; k < 4; ++k) {
                const float w = want[i * 4 + size_t(k)];
                EXPECT_NEAR(got[k], w, 1e-4) << "at " << points[i].first << "," << points[i].second << " part " << k;
                EXPECT_NEAR(row[(i % kAcross) * 4 + size_t(k)], w, 1e-4)
                    << "in the row, at " << points[i].first << "," << points[i].second << " part " << k;
            }
            // A point counts as lit when its red exceeds 0.1.
            lit += want[i * 4] > 0.1f ? 1 : 0;
        }
        // The points reach into the light and out of it.
        EXPECT_GT(lit, 10);
        if (!c.everywhere) {
            EXPECT_LT(lit, int(points.size()));
        }
    }
}

// For each state FixedLighting does not model, capture must return false so that drawing falls
// back to the GL.
TEST_F(FixedLightingTest, StateItDoesNotWorkOutIsLeftToTheGl) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"colour material", [] { glEnable(GL_COLOR_MATERIAL); }},
        {"two-sided lighting", [] { glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1); }},
        {"a specular material (light 0 shines specular by default)",
         [] {
             const GLfloat shiny[] = {0.5f, 0.5f, 0.5f, 1.0f};
             glMaterialfv(GL_FRONT, GL_SPECULAR, shiny);
         }},
        {"rescaled normals", [] { glEnable(GL_RESCALE_NORMAL); }},
        {"a spotlight from afar",
         [] {
             // This position has w = 0 while the spot cutoff of 45 is still set, giving a
             // directional light with a spot cone.
             const GLfloat from[] = {0.0f, 0.0f, 1.0f, 0.0f};
             glLightfv(GL_LIGHT0, GL_POSITION, from);
         }},
        {"a matrix that flattens the drawing", [] { glScalef(1.0f, 0.0f, 1.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        glEnable(GL_LIGHTING);
        // The spotlight is set before the case, so each case adds one unhandled state to a setup
        // that capture would otherwise accept.
        spot(GL_LIGHT0, 310.0f, 300.5f, 80.5f);
        c.setUp();
        FixedLighting lighting;
        EXPECT_FALSE(lighting.capture());
    }
}

}  // namespace
}  // namespace quorvel::test
