/*
 * Turns cursor files into platform cursors. readImage checks the header and unpacks the big-endian
 * pixel values into an RGBA byte buffer, and read hands that buffer to NativeCursor. load finds
 * the resource and reads it under its path. loadCursors fills a map keyed by path, and freeCursors
 * puts the default cursor back before the map is emptied.
 */
#include "ui/CursorLoader.h"

#include "platform/Mouse.h"
#include "util/Errors.h"
#include "util/ResourceArchive.h"

namespace quorvel::ui {

CursorLoader::Image CursorLoader::readImage(tessara::util::DataInputStream& in) {
    Image image;
    // Sizes and the count below zero are damage, as are sizes past the largest cursor.
    image.width = in.readCount("cursor width", kMaxSize);
    image.height = in.readCount("cursor height", kMaxSize);
    image.hotX = in.readInt();
    image.hotY = in.readInt();
    const int32_t count = in.readCount("cursor pixel count");
    // readCount lets zero through, but a zero side gives no cursor: 32 x 0 fails here.
    if (image.width == 0 || image.height == 0)
        throw FormatError("Cursor size " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                          " is empty");
    // The hot spot must address a pixel; for a 32 x 32 cursor that is 0..31 on each axis.
    if (image.hotX < 0 || image.hotX >= image.width || image.hotY < 0 || image.hotY >= image.height)
        throw FormatError("Cursor hot spot (" + std::to_string(image.hotX) + ", " + std::to_string(image.hotY) +
                          ") lies outside the cursor");
    // Both sides are at most kMaxSize, so the product is at most 256 x 256 = 65536 and fits.
    const int32_t pixels = image.width * image.height;
    // This is refused before any pixel value is read, so an overlong list never writes past the
    // buffer.
    if (count > pixels)
        throw FormatError("Cursor buffer overflow: " + std::to_string(count) + " pixel values for a " +
                          std::to_string(image.width) + " x " + std::to_string(image.height) + " cursor");
    // The buffer is zero-filled first, so pixels past count stay transparent; count 10 on a 4 x 4
    // cursor leaves pixels 10..15 as zeros.
    image.rgba.assign(size_t(pixels) * 4, 0);
    for (int32_t i = 0; i < count; ++i) {
        const auto v = uint32_t(in.readInt());
        uint8_t* p = &image.rgba[size_t(i) * 4];
        // The value is split from the top byte down: 0xFF000080 gives R 255, G 0, B 0, A 128.
        p[0] = uint8_t(v >> 24);
        p[1] = uint8_t(v >> 16);
        p[2] = uint8_t(v >> 8);
        p[3] = uint8_t(v);
    }
    return image;
}

std::unique_ptr<platform::NativeCursor> CursorLoader::read(tessara::util::DataInputStream& in) {
    Image image = readImage(in);
    return std::make_unique<platform::NativeCursor>(image.width, image.height, image.hotX, image.hotY, image.rgba);
}

std::unique_ptr<platform::NativeCursor> CursorLoader::load(const std::string& path) {
    auto location = util::ResourceArchive::locate(path);
    if (!location) throw IOError(path + " (No such file or directory)");
    auto stream = location->open();
    return util::readNamed(path, [&] {
        tessara::util::DataInputStream in(*stream);
        return read(in);
    });
}

CursorLoader::Cursors CursorLoader::loadCursors(const std::vector<std::string>& paths) {
    Cursors cursors;
    // A duplicate path is loaded again and replaces the earlier cursor. If a load throws, the
    // cursors loaded so far are destroyed with the local map.
    for (const std::string& path : paths) cursors[path] = load(path);
    return cursors;
}

void CursorLoader::freeCursors(Cursors& cursors) {
    try {
        platform::Mouse::setNativeCursor(nullptr);
    } catch (const std::exception&) {
        // Without a display there is no cursor on screen to put back.
    }
    // The map owns each cursor through unique_ptr, so clearing it destroys them.
    cursors.clear();
}

}  // namespace quorvel::ui
