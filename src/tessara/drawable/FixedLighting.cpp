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
        if (!isZero(ls) && !isZero(specular)) return false;
        Light light;
        for (int c = 0; c < 3; ++c) {
            light.ambient[c] = double(la[c]) * double(ambient[c]);
            light.diffuse[c] = double(ld[c]) * double(diffuse[c]);
        }
        for (int c = 0; c < 4; ++c) light.position[c] = position[c];
        light.spot = cutoff != 180.0f;
        if (light.spot) {
            if (position[3] == 0.0f) return false;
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
    auto a = [&](int row, int column) { return mMatrix[column * 4 + row]; };
    const double c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1), c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2),
                 c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
    const double det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
    if (!(std::abs(det) > 1e-12)) return false;
    // (inverse)^T = cofactors / det.
    const double cof[3][3] = {
        {c00, c01, c02},
        {a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2), a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0),
         a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1)},
        {a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1), a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2),
         a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0)},
    };
    for (int r = 0; r < 3; ++r)
        mNormal[r] = (cof[r][0] * normal[0] + cof[r][1] * normal[1] + cof[r][2] * normal[2]) / det;
    if (glIsEnabled(GL_NORMALIZE)) {
        const double length = std::sqrt(mNormal[0] * mNormal[0] + mNormal[1] * mNormal[1] + mNormal[2] * mNormal[2]);
        if (length > 0.0)
            for (double& n : mNormal) n /= length;
    }
    return true;
}

void FixedLighting::colourAt(double x, double y, float rgba[4]) const {
    const double* m = mMatrix;
    const double w = m[3] * x + m[7] * y + m[15];
    const double inv = w != 0.0 ? 1.0 / w : 1.0;
    const double ex = (m[0] * x + m[4] * y + m[12]) * inv, ey = (m[1] * x + m[5] * y + m[13]) * inv,
                 ez = (m[2] * x + m[6] * y + m[14]) * inv;
    double c[3] = {mBase[0], mBase[1], mBase[2]};
    for (const Light& l : mLights) {
        double vx, vy, vz, attenuation = 1.0;
        if (l.position[3] != 0.0) {
            vx = l.position[0] / l.position[3] - ex;
            vy = l.position[1] / l.position[3] - ey;
            vz = l.position[2] / l.position[3] - ez;
            const double d = std::sqrt(vx * vx + vy * vy + vz * vz);
            const double k = l.constant + l.linear * d + l.quadratic * d * d;
            attenuation = k != 0.0 ? 1.0 / k : 0.0;
            if (d > 0.0) {
                vx /= d;
                vy /= d;
                vz /= d;
            }
        } else {
            const double d = std::sqrt(l.position[0] * l.position[0] + l.position[1] * l.position[1] +
                                       l.position[2] * l.position[2]);
            if (!(d > 0.0)) continue;
            vx = l.position[0] / d;
            vy = l.position[1] / d;
            vz = l.position[2] / d;
        }
        if (l.spot) {
            // From the light to the vertex, against the spot's direction.
            const double cosine = -(vx * l.direction[0] + vy * l.direction[1] + vz * l.direction[2]);
            if (!(cosine > l.cosCutoff)) continue;
            if (l.exponent != 0.0) attenuation *= std::pow(std::max(cosine, 0.0), l.exponent);
        }
        const double facing = std::max(0.0, mNormal[0] * vx + mNormal[1] * vy + mNormal[2] * vz);
        for (int i = 0; i < 3; ++i) c[i] += attenuation * (l.ambient[i] + facing * l.diffuse[i]);
    }
    for (int i = 0; i < 3; ++i) rgba[i] = float(std::clamp(c[i], 0.0, 1.0));
    rgba[3] = float(mAlpha);
}

}  // namespace quorvel::tessara::drawable
