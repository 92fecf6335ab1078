// The process's peak resident memory, as the kernel counts it.
#pragma once
#include <fstream>
#include <string>

namespace bench {

inline long peakResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

}  // namespace bench
