#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tessara/drawable/Drawable.h"
#include "tessara/util/DataInputStream.h"

namespace quorvel::tessara::drawable {

// Reads the body of one drawable kind; the tag has been read already.
using DrawableReader = std::function<std::shared_ptr<Drawable>(util::DataInputStream&)>;

// Big-endian input for drawable records: strings and tagged drawables.
class DrawableInputStream : public util::DataInputStream {
public:
    explicit DrawableInputStream(std::istream& in) : util::DataInputStream(in) {}
    explicit DrawableInputStream(std::streambuf& buf) : util::DataInputStream(buf) {}

    std::string readString() { return readUTF(); }
    std::shared_ptr<Drawable> readDrawable() { return readDrawable(*this); }

    // One tagged record from any big-endian input (nested readers use this). An unknown tag is an
    // IOError "Unrecognized Drawable type found: <tag>"; nothing after the tag is consumed.
    static std::shared_ptr<Drawable> readDrawable(util::DataInputStream& in);

    // The tag -> body reader table. Tag 0 (texture references) is built in; the other kinds are
    // added by registerReader (see DrawableReaders.cpp, where the engine installs its own kinds).
    static void registerReader(int32_t tag, DrawableReader reader);
    // Takes a kind out of the table again (a reader for a kind that lives only for a while).
    static void removeReader(int32_t tag);
    static bool hasReader(int32_t tag);
};

}  // namespace quorvel::tessara::drawable
