// Runs a fuzz target's entry over files and folders of inputs without libFuzzer, so the inputs
// that once failed are checked by every test build (also with g++). An input whose name starts
// with an error kind and a dash ("FormatError-negative-count") must be refused with that kind:
// a damaged file that a reader once took for a good one fails the replay when it is taken again.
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

// Whether the input was handled as its name asks.
bool replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = file.filename().string();
    std::cout << "replaying " << name << " (" << bytes.size() << " bytes)" << std::endl;
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const size_t dash = name.find('-');
    const std::string kind = dash == std::string::npos ? "" : name.substr(0, dash);
    if (kind.size() <= 5 || kind.compare(kind.size() - 5, 5, "Error") != 0) return true;
    const std::string& refusal = quorvel::fuzz::lastRefusal();
    if (refusal == kind) return true;
    std::cout << "FAILED: " << name << " must be refused with a " << kind << ", it was "
              << (refusal.empty() ? std::string("read without error") : "refused with a " + refusal) << std::endl;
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
        }
    }
    std::cout << count << " inputs replayed" << std::endl;
    return failed == 0 ? 0 : 1;
}
