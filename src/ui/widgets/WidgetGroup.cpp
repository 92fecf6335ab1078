/*
 * Keeps a list of widget pointers whose visible and enabled flags are set together.
 */
#include "ui/widgets/WidgetGroup.h"

#include <algorithm>

#include "util/Errors.h"

namespace quorvel::ui::widgets {

// A widget can be added twice; remove then drops only its first entry.
void WidgetGroup::add(Widget* w) {
    if (!w) throw NullError("A widget group cannot hold a missing widget");
    mList.push_back(w);
}

void WidgetGroup::remove(Widget* w) {
    auto it = std::find(mList.begin(), mList.end(), w);
    if (it != mList.end()) mList.erase(it);
}

void WidgetGroup::setVisible(bool visible) {
    for (Widget* w : mList) w->setVisible(visible);
}

void WidgetGroup::setEnabled(bool enabled) {
    for (Widget* w : mList) w->setEnabled(enabled);
}

}  // namespace quorvel::ui::widgets
