#pragma once
#include <string>
#include <vector>

#include "ui/CursorLoader.h"

namespace quorvel::app {

// The game's mouse cursors by resource path, and the one shown. When the set goes (before the
// mouse does), the system's cursor is put back and the game's cursors are destroyed.
class CursorSet {
public:
    CursorSet();
    ~CursorSet();
    CursorSet(const CursorSet&) = delete;
    CursorSet& operator=(const CursorSet&) = delete;

    // Loads the cursor of each path in place of those loaded; the first failure goes to the
    // caller.
    void load(const std::vector<std::string>& paths);
    // Shows the cursor of a loaded path. An unknown path or the cursor shown already changes
    // nothing, nor does a cursor the platform refuses (the one shown stays).
    void show(const std::string& path);
    const platform::NativeCursor* getCurrent() const { return mCurrent; }
    // Puts the system's cursor back while the mouse exists, then destroys the game's cursors.
    void release();

private:
    ui::CursorLoader::Cursors mCursors;
    const platform::NativeCursor* mCurrent = nullptr;
};

}  // namespace quorvel::app
