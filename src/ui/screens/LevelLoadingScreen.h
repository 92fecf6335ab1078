#pragma once
#include <string>

#include "ui/screens/MessageScreen.h"

namespace quorvel::ui::screens {

// The journal page shown while a level is built: the locale's illustration and the level's
// journal text. No input leaves it until doneLoading; then any key, click or controller press
// goes on.
class LevelLoadingScreen : public MessageScreen {
public:
    LevelLoadingScreen(Window* window, Font* font, int level, int locale);

    // The journal text, aligned top left.
    void setFlavorText(const std::string& text) { setMessage(text); }
    // The level is ready: the prompt asks for a key and throbs.
    void doneLoading();
    bool isDoneLoading() const { return mDoneLoading; }
    int getLevel() const { return mLevel; }

    // The illustration of a locale 0-4; the generic one for any other.
    static std::string getIlloName(int locale);
    // The bottom line while loading and once loaded.
    static std::string getLoadingMessage(int level);
    static constexpr const char* kReadyMessage = "Press Any Key To Continue";
    // The journal's size: the longest of the shipped entries fills the text box.
    static constexpr int kJournalFontSize = 21;

private:
    int mLevel;
    bool mDoneLoading = false;
};

}  // namespace quorvel::ui::screens
