#pragma once
#include <vector>

namespace quorvel::tessara::drawable {

// The colour the GL's fixed-function lighting gives a vertex, worked out from the GL's own state:
// its enabled lights, the front material, the light model's ambient colour, the current normal
// and the modelview matrix. A picture can then carry the light in a texture of its corners instead
// of being sent as many small lit triangles.
class FixedLighting {
public:
    // Reads the state. False where it holds what is not worked out here (colour material,
    // two-sided lighting, a specular term, rescaled normals, a directional spotlight, a modelview
    // matrix that flattens the normal): the caller leaves the lighting to the GL then.
    bool capture();
    // The colour, each part clamped to 0..1, of a vertex at object coordinates (x, y, 0).
    void colourAt(double x, double y, float rgba[4]) const;
    // The colours (RGBA, 4 floats each) of the n vertices (x + i * step, y, 0), i from 0: the same
    // as colourAt gives each, in less time where spotlights light a small part of the row.
    void rowColours(double x, double y, double step, int n, float* rgba) const;

private:
    struct Light {
        double ambient[3];  // the light's ambient colour times the material's
        double diffuse[3];  // the light's diffuse colour times the material's
        bool positional = true;
        double position[3];   // where it stands, or the unit vector towards it from afar
        double direction[3];  // unit length
        double exponent = 0.0;
        double cosCutoff = -1.0;
        bool spot = false;
        double constant = 1.0, linear = 0.0, quadratic = 0.0;
    };
    // Adds what the light gives a vertex at eye coordinates (ex, ey, ez) to c.
    void addLight(const Light& l, double ex, double ey, double ez, double c[3]) const;
    void eye(double x, double y, double e[3]) const;

    std::vector<Light> mLights;
    mutable std::vector<double> mRow;
    double mBase[3] = {0.0, 0.0, 0.0};  // emission plus the light model's ambient light
    double mAlpha = 1.0;
    double mMatrix[16] = {};
    double mNormal[3] = {0.0, 0.0, 1.0};  // in eye coordinates
};

}  // namespace quorvel::tessara::drawable
