#pragma once

namespace quorvel::ui::widgets {

// Told when an enabled label is clicked (pressed and released inside it).
class LabelListener {
public:
    virtual ~LabelListener() = default;
    virtual void labelClicked(int widgetId) = 0;
};

}  // namespace quorvel::ui::widgets
