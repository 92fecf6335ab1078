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

private:
    struct Light {
        double ambient[3];  // the light's ambient colour times the material's
        double diffuse[3];  // the light's diffuse colour times the material's
        double position[4];
        double direction[3];  // unit length
        double exponent = 0.0;
        double cosCutoff = -1.0;
        bool spot = false;
        double constant = 1.0, linear = 0.0, quadratic = 0.0;
    };
    std::vector<Light> mLights;
    double mBase[3] = {0.0, 0.0, 0.0};  // emission plus the light model's ambient light
    double mAlpha = 1.0;
    double mMatrix[16] = {};
    double mNormal[3] = {0.0, 0.0, 1.0};  // in eye coordinates
};

}  // namespace quorvel::tessara::drawable
