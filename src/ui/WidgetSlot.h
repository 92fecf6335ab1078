#pragma once
#include <memory>
#include <utility>

#include "ui/AbstractScreen.h"

namespace quorvel::ui {

// Keeps one widget that comes and goes on a screen: the slot owns it while it is off the screen,
// the screen owns it while it is on, and get() reaches it either way.
template <class W>
class WidgetSlot {
public:
    WidgetSlot() = default;
    explicit WidgetSlot(std::unique_ptr<W> w) { reset(std::move(w)); }

    // Replaces the kept widget; only while the old one is off its screen.
    void reset(std::unique_ptr<W> w) {
        mWidget = w.get();
        mOwned = std::move(w);
    }
    W* get() const { return mWidget; }
    W* operator->() const { return mWidget; }
    explicit operator bool() const { return mWidget != nullptr; }
    bool isOn(const AbstractScreen& screen) const { return mWidget && mWidget->getParent() == &screen; }

    // Puts the widget on the screen at (x, y) unless it is already there; returns its id.
    int addTo(AbstractScreen& screen, int x, int y) {
        if (isOn(screen)) return mWidget->getID();
        return screen.addWidget(std::move(mOwned), x, y);
    }
    // Takes the widget off the screen, if it is there, and keeps it.
    void removeFrom(AbstractScreen& screen) {
        if (!isOn(screen)) return;
        std::unique_ptr<widgets::Widget> w = screen.removeWidget(mWidget->getID());
        mOwned.reset(static_cast<W*>(w.release()));
    }

private:
    std::unique_ptr<W> mOwned;
    W* mWidget = nullptr;
};

}  // namespace quorvel::ui
