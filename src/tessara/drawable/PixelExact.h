#pragma once

namespace quorvel::tessara::drawable {

// Whether the GL's modelview matrix moves by whole pixels only (no turn, no scale): a picture
// drawn at its own size then lies texel for pixel, and the nearest texel is the one linear
// filtering gives there.
bool isPixelExact();

}  // namespace quorvel::tessara::drawable
