#pragma once
#include <map>
#include <string>
#include <vector>

namespace soundgen {

constexpr int kRate = 22050;

// One sound as the content file describes it: its settings (key = value) and, for music, its
// voices ("instrument gain : notes ..." lines).
struct Recipe {
    std::string name;
    std::map<std::string, std::string> settings;
    std::vector<std::string> voices;

    std::string get(const std::string& key, const std::string& fallback = "") const;
    double number(const std::string& key, double fallback) const;
};

// Reads every recipe of the content file. Throws std::runtime_error on a malformed line.
std::vector<Recipe> readRecipes(const std::string& path);

// Renders music recipes (kind = music).
std::vector<double> renderMusic(const Recipe& recipe);
// Renders effect recipes (kind = the effect's name). Loops come back exactly one period long.
std::vector<double> renderEffect(const Recipe& recipe);

}  // namespace soundgen
