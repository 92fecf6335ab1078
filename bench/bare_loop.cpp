// The bare loop as a program of its own: the yardstick for the game's start-up and memory.
// It opens a window as the game does, shows frames of the bare loop and prints, on stderr, the
// wall-clock moment its first frame was swapped; after the frames, its peak resident memory.
//   bare_loop [frames]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "BareLoop.h"
#include "PeakMemory.h"
#include "tessara/drawable/Window.h"

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 3000;
    try {
        auto& window = quorvel::tessara::drawable::Window::createWindow("bare", 800, 600, 16, false, 0, 0, 1);
        {
            const bench::BareLoop loop;
            loop.frame(window);
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::fprintf(stderr, "startup: first picture %.6f\n", std::chrono::duration<double>(now).count());
            for (int i = 1; i < frames; ++i) loop.frame(window);
        }
        std::printf("peak resident memory: %ld kB\n", bench::peakResidentKilobytes());
        quorvel::tessara::drawable::Window::destroyWindow();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bare_loop: %s\n", e.what());
        return 1;
    }
    return 0;
}
