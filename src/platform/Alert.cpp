#include "platform/Alert.h"

#include <iostream>

namespace quorvel::platform {

namespace {
bool& customized() {
    static bool c = false;
    return c;
}
Alert::Handler& current() {
    static Alert::Handler h = [](const std::string& title, const std::string& text) {
        std::cerr << title << ": " << text << std::endl;
    };
    return h;
}
}  // namespace

void Alert::show(const std::string& title, const std::string& text) {
    if (current()) current()(title, text);
}

Alert::Handler Alert::setHandler(Handler handler) {
    Handler old = std::move(current());
    current() = std::move(handler);
    customized() = true;
    return old;
}

void Alert::setNativeHandler(Handler handler) {
    if (!customized()) current() = std::move(handler);
}

}  // namespace quorvel::platform
