/*
 * Turns any caught exception into the "kind: message" text. The game's own errors give their
 * stored kind, a few standard library exceptions are given kind names from the game's error
 * family, and every other std::exception becomes a RuntimeError.
 */
#include "util/Errors.h"

#include <new>
#include <typeinfo>

namespace quorvel {

std::string describe(const std::exception& e) {
    if (auto* q = dynamic_cast<const Error*>(&e)) return q->kind() + ": " + q->what();
    if (dynamic_cast<const std::bad_alloc*>(&e)) return std::string("OutOfMemoryError: ") + e.what();
    if (dynamic_cast<const std::out_of_range*>(&e)) return std::string("IndexError: ") + e.what();
    if (dynamic_cast<const std::invalid_argument*>(&e)) return std::string("IllegalArgumentError: ") + e.what();
    return std::string("RuntimeError: ") + e.what();
}

std::string describe(const std::exception_ptr& e) {
    // An empty pointer gives "null". Rethrowing is the only way to reach the stored object; a
    // thrown value that is not a std::exception gets the unknown kind.
    if (!e) return "null";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return describe(ex);
    } catch (...) {
        return "UnknownError: an unknown error";
    }
}

}  // namespace quorvel
