/*
 * Builds the sorted score list once, at construction, so entries stored later do not appear until
 * a new screen is made. render draws the title, a header row and entries until the page bottom.
 * The latest entry is drawn in a colour that each frame steps by game-clock time.
 */
#include "ui/screens/HighScoresScreen.h"

#include <cmath>

#include "game/highscore/HighScoreComparator.h"
#include "game/highscore/HighScoreManager.h"
#include "tessara/TessaraConstants.h"
#include "tessara/drawable/TextureManager.h"
#include "tessara/drawable/Window.h"
#include "ui/Font.h"

namespace quorvel::ui::screens {

using game::highscore::HighScore;
using game::highscore::HighScoreComparator;
using game::highscore::HighScoreManager;
using tessara::drawable::TextureManager;

HighScoresScreen::HighScoresScreen(Window* window, Font* font)
    : Screen(window, font, "generic_bg"), mScores(generateScores()) {
    setHasQuitButton(true);
}

HighScoresScreen::Scores HighScoresScreen::generateScores() {
    HighScoreComparator comparator(HighScoreComparator::METRIC_TOTAL_SCORE);
    // The list orders by HighScoreComparator on total score.
    Scores scores([comparator](const HighScore& a, const HighScore& b) { return comparator.compare(a, b); });
    // A null table leaves the list empty.
    if (const std::vector<HighScore>* table = HighScoreManager::getAllScores()) scores.addAll(*table);
    return scores;
}

std::string HighScoresScreen::getShownName(const std::string& name) {
    // Names are UTF-8: count and cut whole characters, never inside one.
    auto isLead = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    size_t count = 0, cutAt = name.size();
    for (size_t i = 0; i < name.size(); ++i) {
        if (!isLead(name[i])) continue;
        // At count 12 this is the byte index of the 13th character, so the substr keeps exactly 12
        // characters. E.g. a 16-letter ASCII name gives cutAt = 12 and its first 12 letters plus
        // "...". A 15-letter name stays whole.
        if (count == kCutNameLength) cutAt = i;
        ++count;
    }
    if (count <= kMaxNameLength) return name;
    return name.substr(0, cutAt) + "...";
}

void HighScoresScreen::updateFlashColor() { updateFlashColor(tessara::TessaraConstants::currentTimeMillis()); }

void HighScoresScreen::updateFlashColor(int64_t now) {
    // The first call, or a clock set back, only starts the timing.
    if (mLastFlash == 0 || now < mLastFlash) {
        mLastFlash = now;
        return;
    }
    // The fraction of a cycle elapsed: e.g. 1000 ms gives 0.3.
    double step = double(now - mLastFlash) / kFlashCycleMillis;
    mLastFlash = now;
    // fmod wraps red back to 0 after 1, so the colour climbs to white and restarts from dark;
    // green and blue run a hair ahead and wrap too.
    float r = float(std::fmod(double(mFlashColor.r) + step, 1.0));
    float gb = std::fmod(r + 0.005f, 1.0f);
    mFlashColor = Color(r, gb, gb, mFlashColor.a);
}

void HighScoresScreen::render(Window& window) {
    Screen::render(window);
    int titleHeight = 0;
    if (auto title = TextureManager::getTexture("highscores_title")) {
        titleHeight = title->getHeight();
        // Centred across the 600-pixel page width.
        drawTexture(*title, (600 - title->getWidth()) / 2, kTitleY);
    }
    if (!mFont) {
        // The colour keeps stepping even without a font, so its timing does not jump when text
        // returns.
        updateFlashColor();
        return;
    }
    Font& font = *mFont;
    font.resetScale();
    int y = titleHeight + font.getHeight() + 47;

    auto rightAligned = [&](const std::string& text, int right, int baseline, const Color& c) {
        font.drawText(window, text, right - font.getWidth(text), baseline, c);
    };
    font.setScaleByPixelHeight(kTitleFontSize);
    font.drawText(window, "Name", kNameColumn, y, kColorText);
    rightAligned("Score", kScoreColumn, y, kColorText);
    rightAligned("Level", kLevelColumn, y, kColorText);

    font.setScaleByPixelHeight(kEntryFontSize);
    int lineHeight = font.getHeight();
    y += lineHeight + 10;
    for (const HighScore& score : mScores) {
        // Entries stop within 10 pixels of the window's bottom, so a long table is cut, not
        // squeezed.
        if (y >= window.getHeight() - 10) break;
        const Color& c = score.isLatest() ? mFlashColor : kColorText;
        font.drawText(window, getShownName(score.getUserName()), kNameColumn, y, c);
        rightAligned(std::to_string(score.getTotalScore()), kScoreColumn, y, c);
        rightAligned(std::to_string(score.getHighestLevel()), kLevelColumn, y, c);
        y += lineHeight + 4;
    }
    font.resetScale();
    updateFlashColor();
}

}  // namespace quorvel::ui::screens
