#pragma once
#include <exception>
#include <stdexcept>
#include <string>

namespace quorvel {

// Every error the game raises carries a stable kind name and a message;
// `describe` gives "kind: message", the form the fatal path and the log show.
class Error : public std::runtime_error {
public:
    Error(std::string kind, const std::string& message)
        : std::runtime_error(message), mKind(std::move(kind)), mMessage(message) {}
    const std::string& kind() const { return mKind; }
    const char* what() const noexcept override { return mMessage.c_str(); }
    // Names where the error arose in front of the message ("media/font.qxf: ..."), keeping
    // the error's own type for the handlers further up.
    void prependContext(const std::string& where) { mMessage = where + ": " + mMessage; }

private:
    std::string mKind;
    std::string mMessage;
};

#define QUORVEL_ERROR_KIND(Name)                                             \
    class Name : public Error {                                              \
    public:                                                                  \
        explicit Name(const std::string& message) : Error(#Name, message) {} \
    };

QUORVEL_ERROR_KIND(IllegalStateError)     // an operation in a state that does not allow it
QUORVEL_ERROR_KIND(IllegalArgumentError)  // a caller passed a value outside the allowed range
QUORVEL_ERROR_KIND(UnsupportedOperationError)
QUORVEL_ERROR_KIND(IOError)             // files, streams and the network
QUORVEL_ERROR_KIND(FormatError)         // damaged or hostile file contents
QUORVEL_ERROR_KIND(NumberFormatError)   // a text that is not the number it should be
QUORVEL_ERROR_KIND(ConfigurationError)  // the game configuration lacks a key or holds a bad value
QUORVEL_ERROR_KIND(IndexError)          // an index outside its container
QUORVEL_ERROR_KIND(NullError)           // an absent object where one is required
QUORVEL_ERROR_KIND(ArithmeticError)     // division by zero and the like
QUORVEL_ERROR_KIND(RuntimeError)

#undef QUORVEL_ERROR_KIND

// "kind: message" for the game's errors; the standard library's get a kind of their own.
std::string describe(const std::exception& e);
std::string describe(const std::exception_ptr& e);

}  // namespace quorvel
