/*
 * Keeps one process-wide table from record tag to body reader, fills it with the engine's built-in
 * kinds on first use, and hands each tagged record to the reader for its tag.
 */
#include "tessara/drawable/DrawableInputStream.h"

#include <map>

#include "util/Errors.h"

namespace quorvel::tessara::drawable {

void installBuiltinDrawableReaders();

namespace {
std::map<int32_t, DrawableReader>& readers() {
    static std::map<int32_t, DrawableReader> table;
    static bool installed = false;
    if (!installed) {
        // Set before installing because the installer calls registerReader, which comes back
        // through readers(); the flag stops a second install.
        installed = true;
        installBuiltinDrawableReaders();
    }
    return table;
}
}  // namespace

void DrawableInputStream::registerReader(int32_t tag, DrawableReader reader) {
    if (!reader) throw NullError("Null drawable reader for tag " + std::to_string(tag));
    readers()[tag] = std::move(reader);
}

void DrawableInputStream::removeReader(int32_t tag) { readers().erase(tag); }

bool DrawableInputStream::hasReader(int32_t tag) { return readers().count(tag) != 0; }

std::shared_ptr<Drawable> DrawableInputStream::readDrawable(util::DataInputStream& in) {
    int32_t tag = in.readInt();
    auto& table = readers();
    auto it = table.find(tag);
    if (it == table.end()) throw IOError("Unrecognized Drawable type found: " + std::to_string(tag));
    std::shared_ptr<Drawable> d = it->second(in);
    // A reader that yields nothing is an error, so a returned drawable is never null; tag and body
    // are consumed by then.
    if (!d) throw NullError("Drawable reader for tag " + std::to_string(tag) + " returned nothing");
    return d;
}

}  // namespace quorvel::tessara::drawable
