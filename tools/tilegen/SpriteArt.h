#pragma once
#include <cairo.h>

#include <string>

namespace quorvel::tools {

// The hero facing `direction` (0 north .. 3 west) in frame `frame` of the look `look`
// ("idle", "run", "sink", "win"). The caller destroys the surface.
cairo_surface_t* drawHero(int size, const std::string& look, int direction, int frame, int frames);
// The tiki mask creature, frame `frame`.
cairo_surface_t* drawTiki(int size, int frame);

}  // namespace quorvel::tools
