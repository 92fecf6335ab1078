#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/NativeCursor.h"
#include "tessara/util/DataInputStream.h"

namespace quorvel::ui {

// Reads cursor files (.qxc): width, height, hot spot x and y, a pixel count N, then N 32-bit
// pixel values, all big-endian. Each value is one pixel as the platform cursor takes it: red in
// the highest byte, then green, blue and alpha (0xRRGGBBAA, straight alpha), rows from the top,
// the hot spot measured from the top-left corner. Fewer than width x height values leave the
// remaining pixels transparent; more are refused before anything is written.
class CursorLoader {
public:
    // Largest cursor side a file may give.
    static constexpr int32_t kMaxSize = 256;

    // A cursor as read from its file, before the platform makes a cursor of it.
    struct Image {
        int32_t width = 0;
        int32_t height = 0;
        int32_t hotX = 0;
        int32_t hotY = 0;
        std::vector<uint8_t> rgba;  // width x height x 4 bytes, R, G, B, A
    };

    CursorLoader() = delete;

    // Damaged or hostile contents are FormatErrors; a file that ends early is an IOError.
    static Image readImage(tessara::util::DataInputStream& in);
    // Reads a cursor file and makes the platform cursor of it (PlatformError if the platform
    // refuses it).
    static std::unique_ptr<platform::NativeCursor> read(tessara::util::DataInputStream& in);
    // Reads the cursor at a resource path ("media/cursors/default.qxc"): a file in the working
    // directory wins over the copy compiled into the program. A missing resource is an IOError.
    static std::unique_ptr<platform::NativeCursor> load(const std::string& path);

    // Cursors by resource path, as the application keeps them.
    using Cursors = std::unordered_map<std::string, std::unique_ptr<platform::NativeCursor>>;
    // Loads each path in order; the first failure goes to the caller.
    static Cursors loadCursors(const std::vector<std::string>& paths);
    // Puts the system's default cursor back (a platform that refuses is ignored: the cursors go
    // anyway), then destroys every cursor and empties the map.
    static void freeCursors(Cursors& cursors);
};

}  // namespace quorvel::ui
