#pragma once
#include <vector>

#include "ui/widgets/Widget.h"

namespace quorvel::ui::widgets {

// Widgets shown, hidden, enabled or disabled together. It holds no widget: its members belong
// to their screens and must outlive their membership.
class WidgetGroup {
public:
    void add(Widget* w);
    void remove(Widget* w);
    void setVisible(bool visible);
    void setEnabled(bool enabled);
    const std::vector<Widget*>& getWidgets() const { return mList; }

private:
    std::vector<Widget*> mList;
};

}  // namespace quorvel::ui::widgets
