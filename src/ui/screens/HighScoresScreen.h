#pragma once
#include <cstdint>
#include <string>

#include "game/highscore/HighScore.h"
#include "tessara/SortedList.h"
#include "ui/Color.h"
#include "ui/Screen.h"

namespace quorvel::ui::screens {

// The local high-score table, best total first, as many entries as fit the page. The latest
// entry's colour cycles through grey tones from dark to white.
class HighScoresScreen : public Screen {
public:
    using Scores = tessara::SortedList<game::highscore::HighScore>;

    static constexpr int kTitleY = 22;
    static constexpr int kNameColumn = 25;
    static constexpr int kScoreColumn = 425;
    static constexpr int kLevelColumn = 575;
    static constexpr int kTitleFontSize = 26;
    static constexpr int kEntryFontSize = 20;
    static constexpr Color kColorText{128, 29, 4};
    // Longest name shown whole, and how much of a longer one is shown before "...".
    static constexpr size_t kMaxNameLength = 15;
    static constexpr size_t kCutNameLength = 12;
    // The latest entry's colour goes once from dark to white in this many milliseconds of the
    // game clock, however fast the frames come.
    static constexpr double kFlashCycleMillis = 10000.0 / 3.0;

    HighScoresScreen(Window* window, Font* font);

    using Screen::render;

    // The stored table ordered by total score, best first; among equal totals the entry stored
    // later comes first. Empty when there is no table.
    static Scores generateScores();
    // The name as the table shows it: whole up to 15 characters, else the first 12 and "...".
    static std::string getShownName(const std::string& name);

    // Steps the latest entry's colour by the game-clock time since the last step.
    void updateFlashColor();
    void updateFlashColor(int64_t now);
    const Color& getFlashColor() const { return mFlashColor; }
    const Scores& getScores() const { return mScores; }

protected:
    void render(Window& window) override;

private:
    Color mFlashColor = kColorText;
    Scores mScores;
    // Game-clock time of the last colour step; 0 before the first.
    int64_t mLastFlash = 0;
};

}  // namespace quorvel::ui::screens
