#pragma once
#include <optional>
#include <string>

namespace quorvel::ui::widgets {

// Told when a list box's row is chosen or the list is closed without a choice.
class ListBoxListener {
public:
    virtual ~ListBoxListener() = default;
    virtual void listDismissed(int widgetId) = 0;
    // item is empty for an index outside the rows.
    virtual void itemSelected(int widgetId, int index, const std::optional<std::string>& item) = 0;
};

}  // namespace quorvel::ui::widgets
