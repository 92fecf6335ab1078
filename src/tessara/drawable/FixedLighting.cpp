/*
 * Works out on the CPU, in double precision, the colour GL fixed-function lighting would give
 * vertices of a flat picture lying at z = 0 in object coordinates. capture must run first: it
 * copies the front material, each enabled light, the modelview matrix and the transformed normal
 * into members, or returns false for state not reproduced here. colourAt and rowColours then only
 * read those members, apart from rowColours' scratch row mRow; both take a vertex to eye
 * coordinates with eye, start from the base colour and let addLight add each light. For
 * spotlights, rowColours also narrows the vertices it tries by solving a quadratic.
 */
#include "tessara/drawable/FixedLighting.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvel::tessara::drawable {

namespace {
bool isZero(const GLfloat* c) { return c[0] == 0.0f && c[1] == 0.0f && c[2] == 0.0f; }
}  // namespace

bool FixedLighting::capture() {
    // These modes change the material or the normal in ways not reproduced here, so the GL must do
    // the lighting.
    if (glIsEnabled(GL_COLOR_MATERIAL) || glIsEnabled(GL_RESCALE_NORMAL)) return false;
    GLint twoSide = 0;
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSide);
    if (twoSide) return false;

    GLfloat emission[4], ambient[4], diffuse[4], specular[4], model[4];
    glGetMaterialfv(GL_FRONT, GL_EMISSION, emission);
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, model);
    // In single precision, as the GL works it out.
    for (int i = 0; i < 3; ++i) mBase[i] = double(emission[i] + ambient[i] * model[i]);
    mAlpha = std::clamp(double(diffuse[3]), 0.0, 1.0);

    // Cleared first so that a new capture never keeps lights from an earlier one.
    mLights.clear();
    GLint maxLights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
    for (GLint i = 0; i < maxLights; ++i) {
        const GLenum name = GLenum(GL_LIGHT0 + i);
        if (!glIsEnabled(name)) continue;
        GLfloat la[4], ld[4], ls[4], position[4], direction[3], exponent, cutoff, k0, k1, k2;
        glGetLightfv(name, GL_AMBIENT, la);
        glGetLightfv(name, GL_DIFFUSE, ld);
        glGetLightfv(name, GL_SPECULAR, ls);
        glGetLightfv(name, GL_POSITION, position);  // in eye coordinates
        glGetLightfv(name, GL_SPOT_DIRECTION, direction);
        glGetLightfv(name, GL_SPOT_EXPONENT, &exponent);
        glGetLightfv(name, GL_SPOT_CUTOFF, &cutoff);
        glGetLightfv(name, GL_CONSTANT_ATTENUATION, &k0);
        glGetLightfv(name, GL_LINEAR_ATTENUATION, &k1);
        glGetLightfv(name, GL_QUADRATIC_ATTENUATION, &k2);
        // A specular term would depend on the viewer and the shininess, which are not computed; it
        // matters only when both the light's and the material's specular colours are non-zero.
        if (!isZero(ls) && !isZero(specular)) return false;
        Light light;
        for (int c = 0; c < 3; ++c) {
            light.ambient[c] = double(la[c]) * double(ambient[c]);
            light.diffuse[c] = double(ld[c]) * double(diffuse[c]);
        }
        // A w of 0 marks a light from afar. Example: (2, 4, 6, 2) is a positional light at (1, 2,
        // 3).
        light.positional = position[3] != 0.0f;
        if (light.positional) {
            for (int c = 0; c < 3; ++c) light.position[c] = double(position[c]) / double(position[3]);
        } else {
            // A light from afar shines one way on everything: the unit vector towards it.
            const double length = std::sqrt(double(position[0]) * position[0] + double(position[1]) * position[1] +
                                            double(position[2]) * position[2]);
            if (!(length > 0.0)) return false;
            for (int c = 0; c < 3; ++c) light.position[c] = double(position[c]) / length;
        }
        light.spot = cutoff != 180.0f;
        if (light.spot) {
            // A cutoff of exactly 180 means no spotlight; any other must lie in 0 to 90, and the
            // cone needs a position to start from.
            if (!light.positional || !(cutoff >= 0.0f && cutoff <= 90.0f)) return false;
            const double length = std::sqrt(double(direction[0]) * direction[0] + double(direction[1]) * direction[1] +
                                            double(direction[2]) * direction[2]);
            if (!(length > 0.0)) return false;
            for (int c = 0; c < 3; ++c) light.direction[c] = direction[c] / length;
            light.exponent = exponent;
            // As the GL works it out, in single precision.
            light.cosCutoff = double(std::cos(cutoff * std::numbers::pi_v<float> / 180.0f));
        }
        light.constant = k0;
        light.linear = k1;
        light.quadratic = k2;
        mLights.push_back(light);
    }

    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    std::copy(m, m + 16, mMatrix);
    // The normal goes to eye coordinates through the inverse of the matrix's upper 3 x 3 part
    // (as a row vector), unit length only where the GL makes it so.
    GLfloat normal[3];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    // Reads the copied matrix by row and column from the GL's column-major layout, so a(0, 3) is
    // the x translation at index 12.
    auto a = [&](int row, int column) { return mMatrix[column * 4 + row]; };
    const double c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1), c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2),
                 c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
    const double det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
    // With a determinant this close to zero the upper 3 x 3 part has no usable inverse for the
    // normal.
    if (!(std::abs(det) > 1e-12)) return false;
    // (inverse)^T = cofactors / det.
    const double cof[3][3] = {
        {c00, c01, c02},
        {a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2), a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0),
         a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)},
        {a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1), a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2),
         a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)},
    };
    // Example: a matrix scaling everything by 2 has det 8 and diagonal cofactors 4, so the normal
    // (0, 0, 1) becomes (0, 0, 0.5) and stays that short unless GL_NORMALIZE is on.
    for (int r = 0; r < 3; ++r)
        mNormal[r] = (cof[r][0] * normal[0] + cof[r][1] * normal[1] + cof[r][2] * normal[2]) / det;
    if (glIsEnabled(GL_NORMALIZE)) {
        const double length = std::sqrt(mNormal[0] * mNormal[0] + mNormal[1] * mNormal[1] + mNormal[2] * mNormal[2]);
        if (length > 0.0)
            for (double& n : mNormal) n /= length;
    }
    return true;
}

void FixedLighting::addLight(const Light& l, double ex, double ey, double ez, double c[3]) const {
    double vx, vy, vz, attenuation = 1.0;
    if (l.positional) {
        // From the vertex to the light.
        vx = l.position[0] - ex;
        vy = l.position[1] - ey;
        vz = l.position[2] - ez;
        const double squared = vx * vx + vy * vy + vz * vz;
        if (l.spot) {
            // Outside the cone (the cosine of the angle between the spot's direction and the way
            // to the vertex at most the cutoff's): the light adds nothing. Tested without a root.
            const double along = -(vx * l.direction[0] + vy * l.direction[1] + vz * l.direction[2]);
            // cosCutoff is at least 0 and along is positive here, so comparing squares keeps the
            // order of along / distance against cosCutoff. Example: cutoff 60 gives 0.25, and a
            // vertex with along 3 at distance 5 passes (9 > 6.25).
            if (!(along > 0.0) || !(along * along > l.cosCutoff * l.cosCutoff * squared)) return;
        }
        const double d = std::sqrt(squared);
        const double k = l.constant + l.linear * d + l.quadratic * squared;
        // Example: constant 1, linear 0 and quadratic 0.01 at distance 10 give k = 2, halving the
        // light; a k of 0 makes the light add nothing.
        attenuation = k != 0.0 ? 1.0 / k : 0.0;
        if (d > 0.0) {
            vx /= d;
            vy /= d;
            vz /= d;
        }
        if (l.spot && l.exponent != 0.0) {
            const double cosine = -(vx * l.direction[0] + vy * l.direction[1] + vz * l.direction[2]);
            attenuation *= std::pow(std::max(cosine, 0.0), l.exponent);
        }
    } else {
        vx = l.position[0];
        vy = l.position[1];
        vz = l.position[2];
    }
    // Scales the diffuse part by the cosine between the normal and the way to the light, 0 when
    // the light is behind; a normal not of unit length scales it too.
    const double facing = std::max(0.0, mNormal[0] * vx + mNormal[1] * vy + mNormal[2] * vz);
    for (int i = 0; i < 3; ++i) c[i] += attenuation * (l.ambient[i] + facing * l.diffuse[i]);
}

void FixedLighting::eye(double x, double y, double e[3]) const {
    const double* m = mMatrix;
    // Applies the matrix to (x, y, 0, 1), so its third column (m[8] to m[11]) drops out; a w of 0
    // is left undivided. Example: a translation with m[12] = 5 and m[15] = 1 gives e[0] = x + 5.
    const double w = m[3] * x + m[7] * y + m[15];
    const double inv = w != 0.0 ? 1.0 / w : 1.0;
    e[0] = (m[0] * x + m[4] * y + m[12]) * inv;
    e[1] = (m[1] * x + m[5] * y + m[13]) * inv;
    e[2] = (m[2] * x + m[6] * y + m[14]) * inv;
}

void FixedLighting::colourAt(double x, double y, float rgba[4]) const {
    double e[3];
    eye(x, y, e);
    double c[3] = {mBase[0], mBase[1], mBase[2]};
    for (const Light& l : mLights) addLight(l, e[0], e[1], e[2], c);
    for (int i = 0; i < 3; ++i) rgba[i] = float(std::clamp(c[i], 0.0, 1.0));
    rgba[3] = float(mAlpha);
}

void FixedLighting::rowColours(double x, double y, double step, int n, float* rgba) const {
    if (n <= 0) return;
    // Scratch reused between calls, three doubles per vertex, each starting at the base colour.
    mRow.assign(size_t(n) * 3, 0.0);
    for (size_t i = 0; i < size_t(n); ++i)
        for (size_t k = 0; k < 3; ++k) mRow[i * 3 + k] = mBase[k];
    const double* m = mMatrix;
    // Under a matrix without perspective the row's vertices lie on a line in eye space.
    const bool straight = m[3] == 0.0 && m[7] == 0.0 && m[15] != 0.0;
    double e0[3], s[3] = {0.0, 0.0, 0.0};
    eye(x, y, e0);
    if (straight)
        for (int k = 0; k < 3; ++k) s[k] = m[k] * step / m[15];
    for (const Light& l : mLights) {
        int first = 0, last = n - 1;
        if (straight && l.positional && l.spot) {
            // Along the line, (along^2 - cos^2 * distance^2) is a quadratic in the vertex's number;
            // where it opens downward the cone holds the vertices between its roots. A vertex of
            // margin each side keeps rounding out; the test for each vertex still decides.
            const double v0[3] = {l.position[0] - e0[0], l.position[1] - e0[1], l.position[2] - e0[2]};
            const double* d = l.direction;
            const double a0 = -(v0[0] * d[0] + v0[1] * d[1] + v0[2] * d[2]);
            const double a1 = s[0] * d[0] + s[1] * d[1] + s[2] * d[2];
            const double k = l.cosCutoff * l.cosCutoff;
            const double ss = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
            const double vs = v0[0] * s[0] + v0[1] * s[1] + v0[2] * s[2];
            const double vv = v0[0] * v0[0] + v0[1] * v0[1] + v0[2] * v0[2];
            // At vertex i the way to the light is v0 - i * s, so along is a0 + i * a1 and
            // distance^2 is vv - 2 * i * vs + i^2 * ss; along^2 - k * distance^2 expands to qa *
            // i^2 + qb * i + qc.
            const double qa = a1 * a1 - k * ss, qb = 2.0 * (a0 * a1 + k * vs), qc = a0 * a0 - k * vv;
            if (qa < 0.0) {
                const double centre = -qb / (2.0 * qa);
                const double half = std::sqrt(std::max(0.0, qb * qb - 4.0 * qa * qc)) / (-2.0 * qa);
                // Example: centre 5.3 and half 2.1 give lo = floor(3.2) - 1 = 2 and hi = ceil(7.4)
                // + 1 = 9.
                const double lo = std::floor(centre - half) - 1.0, hi = std::ceil(centre + half) + 1.0;
                if (std::isfinite(lo) && std::isfinite(hi)) {
                    // Clamping first to n and last to -1 lets a range wholly off the row leave
                    // first above last, so no vertex is tried.
                    first = int(std::clamp(lo, 0.0, double(n)));
                    last = int(std::clamp(hi, -1.0, double(n - 1)));
                }
            }
        }
        for (int i = first; i <= last; ++i)
            addLight(l, e0[0] + i * s[0], e0[1] + i * s[1], e0[2] + i * s[2], &mRow[size_t(i) * 3]);
    }
    for (size_t i = 0; i < size_t(n); ++i) {
        // Four floats per vertex, all with the same alpha.
        for (size_t k = 0; k < 3; ++k) rgba[i * 4 + k] = float(std::clamp(mRow[i * 3 + k], 0.0, 1.0));
        rgba[i * 4 + 3] = float(mAlpha);
    }
}

}  // namespace quorvel::tessara::drawable
