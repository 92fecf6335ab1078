#pragma once

namespace quorvel::ui::widgets {

// Told when a button is clicked (pressed and released inside it).
class ButtonListener {
public:
    virtual ~ButtonListener() = default;
    virtual void buttonPressed(int widgetId) = 0;
};

}  // namespace quorvel::ui::widgets
