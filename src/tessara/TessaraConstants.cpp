/*
 * The random helpers all draw from one replaceable source of uniform doubles, and transitionName
 * maps an edge or corner mask to its display name.
 */
#include "tessara/TessaraConstants.h"

#include <cmath>
#include <random>

#include "util/Timer.h"

namespace quorvel::tessara {

namespace {

std::function<double()>& uniformSource() {
    // Built once on first use; the engine is seeded a single time from std::random_device.
    static std::function<double()> source = [] {
        static std::mt19937_64 engine{std::random_device{}()};
        return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
    };
    return source;
}

}  // namespace

int64_t TessaraConstants::currentTimeMillis() { return util::Timer::currentTimeMillis(); }

int32_t TessaraConstants::getRandom(int32_t lo, int32_t hi) {
    // The difference wraps in unsigned arithmetic instead of overflowing, and a reversed range
    // gives a negative d: lo 5 and hi 2 make d -3 and results from 5 down to 2.
    int32_t d = static_cast<int32_t>(static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo));
    double u = uniformSource()();
    // Rounding u * d with lo 2 and hi 5: u below 1/6 gives 2, u from 5/6 up gives 5, and 3 and 4
    // each take a third.
    return static_cast<int32_t>(static_cast<uint32_t>(lo) +
                                static_cast<uint32_t>(static_cast<int32_t>(std::floor(u * d + 0.5))));
}

double TessaraConstants::random() { return uniformSource()(); }

std::string TessaraConstants::transitionName(const Point& p) {
    static const char* const kEdges[] = {
        "West Edge",          "North Edge",         "North & West Edges", "East Edge",          "East & West Edges",
        "North & East Edges", "All But South Edge", "South Edge",         "South & West Edges", "North & South Edges",
        "All But East Edge",  "South & East Edges", "All But North Edge", "All But West Edge",  "All Edges"};
    static const char* const kCorners[] = {
        "NW Corner",         "NE Corner",         "NE & NW Corners",   "SE Corner",         "SE & NW Corners",
        "SE & NE Corners",   "All But SW Corner", "SW Corner",         "SW & NW Corners",   "SW & NE Corners",
        "All But SE Corner", "SW & SE Corners",   "All But NE Corner", "All But NW Corner", "All Corners"};
    // p.y is a bit mask of the EDGE or CORNER constants: y 3, WEST_EDGE | NORTH_EDGE, picks entry
    // 2, "North & West Edges".
    if ((p.x != EDGES && p.x != CORNERS) || p.y < 1 || p.y > 15) return "Invalid Transition";
    return p.x == EDGES ? kEdges[p.y - 1] : kCorners[p.y - 1];
}

void TessaraConstants::setUniformSource(std::function<double()> source) { uniformSource() = std::move(source); }

}  // namespace quorvel::tessara
