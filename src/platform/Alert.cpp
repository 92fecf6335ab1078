#include "platform/Alert.h"

#include <iostream>

namespace quorvel::platform {

namespace {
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
    return old;
}

}  // namespace quorvel::platform
