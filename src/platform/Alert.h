#pragma once
#include <functional>
#include <string>

namespace quorvel::platform {

// The modal alert box. The window layer installs the native box; until then, and in tests,
// the alert goes to standard error so that nothing ever blocks a headless run.
class Alert {
public:
    using Handler = std::function<void(const std::string& title, const std::string& text)>;
    static void show(const std::string& title, const std::string& text);
    // Replaces the handler (tests use this); returns the previous one.
    static Handler setHandler(Handler handler);
    // Installs the native box unless a handler was already set with setHandler.
    static void setNativeHandler(Handler handler);

    // The native box does not wrap its text: a long line runs off both sides of the screen. How
    // many characters a line of the box may hold on a screen (or work area) this many pixels
    // wide; 0 or less when the width is not known, taken as the narrowest screen the game runs on.
    static int charactersPerLine(int screenWidth);
    // The text with each line broken at blanks so that none holds more than `perLine`
    // characters (UTF-8 sequences count as one). A tab becomes the spaces up to the next
    // multiple of 8 characters of its line (the box draws a tab as nothing). The text's own line
    // breaks stay, and so does a line's indentation (its leading blanks, at most perLine - 1 of
    // them): the line's first word follows it, split where it does not fit beside it. Any other
    // word that does not fit starts a new line; a word longer than a line is split, after a '/'
    // where there is one. Blanks at the end of a line go.
    static std::string wrap(const std::string& text, int perLine);
};

}  // namespace quorvel::platform
