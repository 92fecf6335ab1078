/*
 * Accepts the GL modelview matrix only if it is the identity, except for whole-number x and y
 * translations.
 */
#include "tessara/drawable/PixelExact.h"

#include <GL/gl.h>

#include <cmath>
#include <initializer_list>

namespace quorvel::tessara::drawable {

bool isPixelExact() {
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    bool exact = m[0] == 1.0f && m[5] == 1.0f && m[10] == 1.0f && m[15] == 1.0f;
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 11}) exact = exact && m[i] == 0.0f;
    // Elements 12 and 13 are the x and y translation; element 14 (z) is not checked.
    for (int i : {12, 13}) exact = exact && m[i] == std::floor(m[i]);
    return exact;
}

}  // namespace quorvel::tessara::drawable
