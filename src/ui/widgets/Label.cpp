/*
 * A wrapped, aligned text box. Every change to the text, font, size or bounds calls recalcText,
 * which splits the source text at line feeds and has appendLines fill each paragraph greedily at
 * the minimum font size. render draws as many of those lines as fit, at the throbbing scale or the
 * minimum size. Mouse handling tracks press and hover for the text colour and tells listeners
 * about clicks that start and end inside the label.
 */
#include "ui/widgets/Label.h"

#include <algorithm>

#include "ui/AbstractScreen.h"
#include "ui/Font.h"
#include "ui/Throbber.h"
#include "util/LineTokenizer.h"

namespace quorvel::ui::widgets {

Label::Label(Font* font, int fontSize, Text text, int w, int h)
    : mFont(font), mSourceText(std::move(text)), mMinFontSize(fontSize), mMaxFontSize(fontSize) {
    mCanFocus = false;
    // Widget's setBounds is called directly because the text is wrapped just after.
    Widget::setBounds(0, 0, w, h);
    recalcText();
}

// Starts with no text and zero size. It is then sized to the text on one line before the text is
// set, so the wrap runs against the final width.
Label::Label(Font* font, int fontSize, const std::string& text) : Label(font, fontSize, std::nullopt, 0, 0) {
    sizeToText(text);
    setText(text);
}

Label::Label(Font* font, const std::string& text)
    : Label(font, font ? int(font->getScale() * float(font->getCharHeight())) : 14, text) {}

void Label::setText(Text text) {
    mSourceText = std::move(text);
    recalcText();
}

void Label::setFontSize(int size) {
    mMinFontSize = size;
    mMaxFontSize = size;
    recalcText();
}

void Label::setFont(Font* font) {
    mFont = font;
    recalcText();
}

void Label::setBounds(const Rectangle& bounds) {
    Widget::setBounds(bounds);
    recalcText();
}

void Label::setBounds(int x, int y, int w, int h) {
    Widget::setBounds(x, y, w, h);
    recalcText();
}

void Label::sizeToText(const std::string& text) {
    if (!mFont) return;
    mFont->setScaleByPixelHeight(mMinFontSize);
    int w = mFont->getWidth(text);
    int h = mFont->getHeight();
    mFont->resetScale();
    setBounds(mBounds.x, mBounds.y, w, h);
}

void Label::sizeToText() {
    if (mSourceText) sizeToText(*mSourceText);
}

void Label::setTextColors(const Color& text, const Color& mouseOver, const Color& mouseClick) {
    mTextColor = text;
    mMouseOverColor = mouseOver;
    mMouseClickColor = mouseClick;
}

void Label::setBGColors(const Color& border, const Color& background) {
    mBorderColor = border;
    mBGColor = background;
}

void Label::recalcText() {
    if (!mSourceText) {
        mText.reset();
        return;
    }
    std::vector<std::string> lines;
    // Wrapping is measured at the minimum size, so at larger throb sizes a line may overflow the
    // width.
    if (mFont) mFont->setScaleByPixelHeight(mMinFontSize);
    util::LineTokenizer paragraphs(*mSourceText, '\n');
    while (paragraphs.hasNext()) appendLines(paragraphs.next(), lines);
    if (mFont) mFont->resetScale();
    mText = std::move(lines);
}

// Greedy: a word goes on the current line when the line still fits with it, else it starts the
// next line. A line may also break after a path separator, either kind, kept at the end of its
// line: a long path wraps. Without a font nothing can be measured and each paragraph is one line.
void Label::appendLines(const std::string& paragraph, std::vector<std::string>& lines) const {
    // The width the lines are fitted to. Padding is not taken off here, though render takes it off
    // when it aligns the lines.
    int avail = mBounds.w - 2 * mBorderWidth;
    util::LineTokenizer words(paragraph, " \\/");
    words.setAppendTokens({'\\', '/'});
    std::string line;
    while (words.hasNext()) {
        // A space goes back in only when the word just read followed a space and the line is not
        // empty. Words after a slash or backslash join with no space.
        bool sep = !line.empty() && words.getLastToken() == ' ';
        std::string word = words.next();
        // An empty token after a space (as in two spaces in a row) is kept as a space, so runs of
        // spaces survive.
        if (word.empty() && words.getLastToken() == ' ') word.push_back(' ');
        std::string joined = line;
        if (sep) joined.push_back(' ');
        joined.append(word);
        // A word too wide for the current line starts the next one, even when it is wider than the
        // whole width on its own.
        if (mFont && mFont->getWidth(joined) > avail) {
            lines.push_back(line);
            line = word;
        } else {
            line = std::move(joined);
        }
    }
    // The last line is always added, so an empty paragraph gives one empty line.
    lines.push_back(line);
}

void Label::addListener(LabelListener* listener) { mListeners.push_back(listener); }

void Label::removerListener(LabelListener* listener) {
    auto it = std::find(mListeners.begin(), mListeners.end(), listener);
    if (it != mListeners.end()) mListeners.erase(it);
}

void Label::fireLabelClicked() {
    // A listener may drop the label: the loop reads nothing of it (see Button).
    const int id = mID;
    // The id and list are copied first so that a listener removing itself or dropping the label
    // does not disturb the loop.
    const std::vector<LabelListener*> listeners = mListeners;
    for (LabelListener* l : listeners) l->labelClicked(id);
}

void Label::render(AbstractScreen& screen) {
    const int x = mBounds.x, y = mBounds.y, w = mBounds.w, h = mBounds.h;
    const int b = mBorderWidth, p = mPadding;
    // The border is a full rectangle that the background then covers, leaving a frame b pixels
    // wide.
    if (mOpaque && b > 0) screen.drawRect(x, y, w, h, mBorderColor);
    if (mOpaque) screen.drawRect(x + b, y + b, w - 2 * b, h - 2 * b, mBGColor);
    const int left = x + b + p, top = y + b + p;
    const int tw = w - 2 * b - 2 * p, th = h - 2 * b - 2 * p;
    if (!mText || !mFont) return;
    const std::vector<std::string>& lines = *mText;
    if (mThrobbing)
        Throbber::scaleToThrob(*mFont, mMinFontSize, mMaxFontSize);
    else
        mFont->setScaleByPixelHeight(mMinFontSize);
    const int lh = mFont->getHeight();
    const int count = int(lines.size());
    // Only whole lines that fit are drawn. With th = 50 and lh = 14 that is 3 lines, and a line
    // height of 0 draws none.
    const int n = lh > 0 ? std::min(th / lh, count) : 0;
    int bottom;
    // bottom is the baseline of the first drawn line. For CENTER with th = 50, lh = 14 and 2
    // lines, it is top + (50 - 28) / 2 + 14 = top + 25. For BOTTOM it is placed so that the last
    // drawn baseline sits at top + th.
    switch (mVerticalAlign) {
        case TOP:
            bottom = top + lh;
            break;
        case BOTTOM:
            bottom = top + th - std::max(0, n - 1) * lh;
            break;
        case CENTER:
            bottom = top + (th - lh * count) / 2 + lh;
            break;
        default:
            bottom = top;
            break;
    }
    // The press and hover colours apply only while enabled, and the press colour wins over the
    // hover colour.
    Color color = mTextColor;
    if (mEnabled) {
        if (mGotPress)
            color = mMouseClickColor;
        else if (mHasMouse)
            color = mMouseOverColor;
    }
    for (int i = 0; i < n; ++i) {
        const std::string& line = lines[size_t(i)];
        int lx = left;
        if (mHorizontalAlign == RIGHT)
            lx = left + tw - mFont->getWidth(line);
        else if (mHorizontalAlign == CENTER)
            lx = left + (tw - mFont->getWidth(line)) / 2;
        // Lines are drawn at their baselines, each one line height below the one before.
        screen.drawText(*mFont, line, lx, bottom, color);
        bottom += lh;
    }
    mFont->resetScale();
}

bool Label::mousePress(int, int) {
    if (!mEnabled) return false;
    mGotPress = true;
    if (mParent) mParent->focusOn(this);
    return true;
}

bool Label::mouseRelease(int x, int y) {
    bool click = mEnabled && mGotPress && mBounds.contains(x, y);
    mGotPress = false;
    if (click) fireLabelClicked();
    // Never consumed, as the header says. A completed click only fires the listeners.
    return false;
}

}  // namespace quorvel::ui::widgets
