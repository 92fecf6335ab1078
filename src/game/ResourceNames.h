#pragma once

namespace quorvel::game {

// The paths of the game's read-only resources (files in the working directory or the program's
// embedded copies), named once: the application loads them and the phase machine asks for the
// texture bundle each page needs by these names.
struct ResourceNames {
    static constexpr const char* kDefaultFont = "media/font.qxf";
    // Loaded at start-up and kept for the whole run.
    static constexpr const char* kMiscGeneric = "media/misc/generic.qxt";
    // The per-phase bundles; one is loaded at a time.
    static constexpr const char* kMiscIntro = "media/misc/intro.qxt";
    static constexpr const char* kMiscLevelLoading = "media/misc/level-loading.qxt";
    static constexpr const char* kMiscGame = "media/misc/game.qxt";
    static constexpr const char* kMiscDeath = "media/misc/death.qxt";
    static constexpr const char* kMiscGameOver = "media/misc/game-over.qxt";
    static constexpr const char* kMiscHighscores = "media/misc/highscores.qxt";
    static constexpr const char* kCursorDefault = "media/cursors/default.qxc";
    static constexpr const char* kCursorGo = "media/cursors/go.qxc";
    static constexpr const char* kCursorStop = "media/cursors/stop.qxc";
};

}  // namespace quorvel::game
