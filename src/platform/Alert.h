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
};

}  // namespace quorvel::platform
