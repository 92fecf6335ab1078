#include "app/CursorSet.h"

#include <exception>

#include "platform/Mouse.h"
#include "platform/NativeCursor.h"

namespace quorvel::app {

CursorSet::CursorSet() = default;

CursorSet::~CursorSet() { release(); }

void CursorSet::load(const std::vector<std::string>& paths) {
    mCurrent = nullptr;
    mCursors.clear();
    mCursors = ui::CursorLoader::loadCursors(paths);
}

void CursorSet::show(const std::string& path) {
    auto it = mCursors.find(path);
    if (it == mCursors.end() || it->second.get() == mCurrent) return;
    try {
        platform::Mouse::setNativeCursor(it->second.get());
        mCurrent = it->second.get();
    } catch (const std::exception&) {
        // a cursor that cannot be shown leaves the one shown
    }
}

void CursorSet::release() {
    try {
        if (platform::Mouse::isCreated()) platform::Mouse::setNativeCursor(nullptr);
    } catch (const std::exception&) {
        // the system's cursor comes back with the window anyway
    }
    mCurrent = nullptr;
    mCursors.clear();
}

}  // namespace quorvel::app
