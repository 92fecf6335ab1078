#pragma once
#include <memory>
#include <string>

#include "ui/TextureSet.h"
#include "util/FailureNotes.h"

namespace quorvel::ui {

// Keeps exactly one per-phase texture bundle loaded (the generic bundle is not one of them).
class TextureSetHolder {
public:
    TextureSetHolder() = default;
    TextureSetHolder(const TextureSetHolder&) = delete;
    TextureSetHolder& operator=(const TextureSetHolder&) = delete;

    // Same path as the loaded bundle: nothing. Otherwise the loaded bundle's pictures leave GL and
    // the registry, then the bundle at the path is read (working directory first, then the copy
    // compiled into the program) and uploaded picture by picture. A bundle that cannot be read is
    // skipped with a warning naming it and the reason, and nothing counts as loaded, so the next
    // call reads it afresh (a file mended meanwhile, a passing GL failure). The same failure of the
    // same bundle is named once, until the bundle loads or fails otherwise. Needs the GL context
    // current.
    void ensureTextureSet(const std::string& path);
    // Reads and uploads a bundle (GL context current). One that brings no pictures is kept all the
    // same but named in a warning, as the pages drawn from it show empty. Read errors go to the
    // caller.
    static std::unique_ptr<TextureSet> load(const std::string& id, const std::string& path);
    // Removes the loaded bundle's pictures (GL objects and registry entries).
    void release();

    const TextureSet* get() const { return mTextureSet.get(); }
    // Bundles read so far (each real read counts once).
    int readCount() const { return mReadCount; }

private:
    std::unique_ptr<TextureSet> mTextureSet;
    int mReadCount = 0;
    // The failure last named for each bundle path that has not loaded since.
    util::FailureNotes mFailures;
};

}  // namespace quorvel::ui
