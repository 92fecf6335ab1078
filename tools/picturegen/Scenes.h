#pragma once
#include <cairo.h>

#include <string>

namespace quorvel::tools {

// The explorer as the pages show him; x is his centre, baseY where his boots stand, height his
// full height with the hat.
enum class ExplorerPose { Stand, Walk, Cheer, Reach };
void drawExplorer(cairo_t* cr, double x, double baseY, double height, ExplorerPose pose, bool facingLeft = false);

// Whether a painted scene exists for the picture of that name (the illustrations, the splash and
// the game-over picture).
bool hasScene(const std::string& name);
// Paints the scene of that name into (0, 0, w, h) of cr; caption lines, if any, are the words the
// scene carries (the splash's title and motto).
void paintScene(cairo_t* cr, const std::string& name, double w, double h, const std::string& caption);

}  // namespace quorvel::tools
