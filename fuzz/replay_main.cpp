// Runs a fuzz target's entry over files and folders of inputs without libFuzzer, so the inputs
// that once failed are checked by every test build (also with g++). A file's name says what must
// become of it:
// - "<Kind>-<how>-<field>" ("FormatError-negative-tile-width"): a damaged file with one bad field.
//   It must be refused with that error kind, and the message must name the field, the words after
//   the second dash ("tile width"), so that a file refused for another reason does not pass.
// - "Loads-<what>" ("Loads-negative-picture-count"): a file that the format defines as good. It
//   must be read without error.
// - any other name: the entry must merely come back (no crash, no sanitizer report).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr const char* kLoads = "Loads";

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Whether `text` holds `phrase` as whole words, letter case aside.
bool namesPhrase(const std::string& text, const std::string& phrase) {
    const std::string t = lower(text), p = lower(phrase);
    const auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (size_t at = t.find(p); at != std::string::npos; at = t.find(p, at + 1)) {
        const bool startsWord = at == 0 || !isWordChar(t[at - 1]);
        const bool endsWord = at + p.size() == t.size() || !isWordChar(t[at + p.size()]);
        if (startsWord && endsWord) return true;
    }
    return false;
}

// Why the outcome of the input does not match its name, or "" when it does.
std::string mismatch(const std::string& name) {
    const quorvel::fuzz::Refusal& refusal = quorvel::fuzz::lastRefusal();
    const std::string outcome = refusal.kind.empty() ? std::string("it was read without error")
                                                     : "it was refused with " + refusal.kind + ": " + refusal.message;
    const size_t dash = name.find('-');
    const std::string kind = dash == std::string::npos ? "" : name.substr(0, dash);
    if (kind == kLoads) return refusal.kind.empty() ? "" : "must load without error, " + outcome;
    if (kind.size() <= 5 || kind.compare(kind.size() - 5, 5, "Error") != 0) return "";
    const size_t second = name.find('-', dash + 1);
    std::string field = second == std::string::npos ? "" : name.substr(second + 1);
    std::replace(field.begin(), field.end(), '-', ' ');
    if (field.empty()) return "names no field: call it <Kind>-<how>-<field>, with dashes between the field's words";
    if (refusal.kind == kind && namesPhrase(refusal.message, field)) return "";
    return "must be refused with " + kind + " naming the " + field + ", " + outcome;
}

// Whether the input was handled as its name asks.
bool replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = file.filename().string();
    std::cout << "replaying " << name << " (" << bytes.size() << " bytes)" << std::endl;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const std::string why = mismatch(name);
    if (why.empty()) return true;
    std::cout << "FAILED: " << name << " " << why << std::endl;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    int count = 0;
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::directory_iterator(p))
                if (e.is_regular_file()) {
                    if (!replay(e.path())) ++failed;
                    ++count;
                }
        } else if (std::filesystem::exists(p)) {
            if (!replay(p)) ++failed;
            ++count;
        } else {
            std::cout << "FAILED: no input " << p.string() << std::endl;
            ++failed;
        }
    }
    std::cout << count << " inputs replayed" << std::endl;
    return failed == 0 ? 0 : 1;
}
