/*
 * Parses the content file, an INI-like text, into recipes and answers setting lookups on them.
 * Each "[name]" line opens a recipe; later "key = value" lines fill its settings, "voice = ..."
 * lines append to its voices in order, and "+" lines extend the latest voice. Lookups return the
 * caller's fallback when a key is absent.
 */
#include "Recipe.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace soundgen {

namespace {

// Strips spaces, tabs and carriage returns at both ends; an all-blank string gives "".
std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::string Recipe::get(const std::string& key, const std::string& fallback) const {
    auto it = settings.find(key);
    return it == settings.end() ? fallback : it->second;
}

double Recipe::number(const std::string& key, double fallback) const {
    auto it = settings.find(key);
    // A present but non-numeric value makes std::stod throw std::invalid_argument rather than
    // falling back.
    return it == settings.end() ? fallback : std::stod(it->second);
}

std::vector<Recipe> readRecipes(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<Recipe> recipes;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = trim(line);
        // Only whole lines are comments: '#' also marks sharp notes.
        if (line.empty() || line.front() == '#') continue;
        // Errors name the file and the 1-based line number.
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (line.front() == '[') {
            if (line.back() != ']') throw std::runtime_error(where + "bad section line");
            recipes.push_back(Recipe{trim(line.substr(1, line.size() - 2)), {}, {}});
            continue;
        }
        if (recipes.empty()) throw std::runtime_error(where + "text before the first [sound]");
        Recipe& r = recipes.back();
        if (line.front() == '+') {
            if (r.voices.empty()) throw std::runtime_error(where + "continuation without a voice");
            r.voices.back() += " " + trim(line.substr(1));
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos) throw std::runtime_error(where + "expected key = value");
        const std::string key = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        if (key == "voice") {
            r.voices.push_back(value);
        } else {
            // A repeated key keeps its last value, whereas voice lines accumulate.
            r.settings[key] = value;
        }
    }
    return recipes;
}

}  // namespace soundgen
