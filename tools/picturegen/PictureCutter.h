#pragma once
#include <cairo.h>

#include <memory>
#include <vector>

#include "tessara/drawable/TextureWrapper.h"

namespace quorvel::tools {

// Splits a length into powers of two, largest first, none above maxPiece (800 -> 256 256 256 32).
std::vector<int> powerOfTwoPieces(int length, int maxPiece = 256);

// Cuts a Cairo ARGB32 picture into a texture grid whose every piece has a power-of-two size equal
// to its drawn size, so nothing is resampled. Pixels are un-premultiplied; texel rows run bottom-up.
std::shared_ptr<tessara::drawable::TextureWrapper> cutPicture(cairo_surface_t* surface, int maxPiece = 256);

}  // namespace quorvel::tools
