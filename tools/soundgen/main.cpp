// soundgen <recipe file> <output directory>: synthesises every sound the recipe file describes
// and writes each as <output directory>/<name>.ogg (mono Ogg Vorbis at one rate).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <future>
#include <vector>

#include "Recipe.h"
#include "VorbisWriter.h"

namespace {

void make(const soundgen::Recipe& recipe, const std::string& dir) {
    std::vector<double> signal =
        recipe.get("kind") == "music" ? soundgen::renderMusic(recipe) : soundgen::renderEffect(recipe);
    if (signal.empty()) throw std::runtime_error(recipe.name + ": no samples");
    double peak = 0.0;
    for (double v : signal) peak = std::max(peak, std::abs(v));
    if (peak <= 0.0) throw std::runtime_error(recipe.name + ": silent");
    const double gain = recipe.number("peak", 0.8) / peak;
    std::vector<float> samples(signal.size());
    for (size_t i = 0; i < signal.size(); ++i) samples[i] = static_cast<float>(signal[i] * gain);
    soundgen::writeOggVorbis(dir + "/" + recipe.name + ".ogg", samples, soundgen::kRate,
                             static_cast<float>(recipe.number("quality", 0.4)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundgen <recipe file> <output directory>\n");
        return 2;
    }
    try {
        const std::vector<soundgen::Recipe> recipes = soundgen::readRecipes(argv[1]);
        const std::string dir = argv[2];
        // Each sound is independent and deterministic, so they are made side by side.
        std::vector<std::future<void>> jobs;
        for (const auto& r : recipes) jobs.push_back(std::async(std::launch::async, [&r, &dir] { make(r, dir); }));
        for (auto& job : jobs) job.get();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "soundgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
