#pragma once
#include <optional>
#include <string>

namespace quorvel::ui::widgets {

// Told when a select box's choice changes (or is chosen again from its list).
class SelectBoxListener {
public:
    virtual ~SelectBoxListener() = default;
    // item is empty for an index outside the choices.
    virtual void selectionChanged(int widgetId, int index, const std::optional<std::string>& item) = 0;
};

}  // namespace quorvel::ui::widgets
