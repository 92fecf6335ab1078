/*
 * Turns a LogRecord into text in two forms. QVLogFormatter writes a one-line header (a local
 * 12-hour timestamp, the first letter of the level name, the source class and method, and the
 * message), followed by the exception and its nested causes. SimpleFormatter writes several
 * indented lines: a weekday date, the upper-case level, the source, the parameters and, for
 * exceptions, the message, plus the cause chain at FINE or below. Both read the time through
 * localTime and the exception text through stackTraceText.
 */
#include "logging/SimpleFormatter.h"

#include <ctime>

#include "util/Errors.h"
#include "util/Text.h"

namespace quorvel::logging {

namespace {

std::tm localTime(int64_t millis) {
    // Integer division truncates toward zero, so for a negative time the second is moved down by
    // one. For example, -1500 ms gives -1 and then -2, which is the second that contains it.
    std::time_t secs = static_cast<std::time_t>(millis / 1000);
    if (millis % 1000 < 0) --secs;
    std::tm tm{};
    // The reentrant POSIX form writes into this local tm rather than into a shared static buffer.
    localtime_r(&secs, &tm);
    return tm;
}

std::string strftimeText(const char* pattern, const std::tm& tm) {
    char buf[128];
    // strftime returns 0 when the result does not fit, so an overlong result gives an empty string
    // rather than a cut-off one.
    size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
    return std::string(buf, n);
}

}  // namespace

std::string stackTraceText(const std::exception_ptr& thrown, const std::string& sep) {
    // Starts with this exception's description. If the exception was thrown as a
    // std::nested_exception, its nested exception follows after "Caused by: ", recursively, with
    // each entry ending in sep.
    std::string out = describe(thrown) + sep;
    try {
        std::rethrow_exception(thrown);
    } catch (const std::nested_exception& n) {
        if (n.nested_ptr()) out += "Caused by: " + stackTraceText(n.nested_ptr(), sep);
    } catch (...) {
    }
    return out;
}

const char* const QVLogFormatter::kLineSeparator = "\n";

std::string QVLogFormatter::format(const LogRecord& record) {
    // Only one format call at a time runs on a given formatter.
    std::lock_guard<std::mutex> guard(mLock);
    std::tm tm = localTime(record.getMillis());
    // Uses a 12-hour clock with no AM/PM marker: hours 0 and 12 both print as 12, and 13:05 prints
    // as 01:05.
    int hour12 = tm.tm_hour % 12;
    if (hour12 == 0) hour12 = 12;
    char date[64];
    std::snprintf(date, sizeof date, "%04d.%02d.%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  hour12, tm.tm_min, tm.tm_sec);
    const std::string& name = record.getLevel().getName();
    // A level with an empty name shows as '?'.
    char letter = name.empty() ? '?' : name[0];
    std::string out = "[";
    out += date;
    out += ' ';
    out += letter;
    out += "] ";
    if (record.getSourceClassName()) out += *record.getSourceClassName();
    if (record.getSourceMethodName()) out += " " + *record.getSourceMethodName();
    out += " -- ";
    // An absent message prints as the word null.
    out += record.getMessage() ? *record.getMessage() : std::string("null");
    out += kLineSeparator;
    if (record.getThrown()) {
        try {
            // Any exception raised while building the trace is swallowed, so the line itself is
            // still returned.
            out += stackTraceText(record.getThrown(), kLineSeparator);
        } catch (...) {
        }
    }
    return out;
}

std::string SimpleFormatter::format(const LogRecord& record) {
    std::tm tm = localTime(record.getMillis());
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Weekday and month names come from fixed English tables, not the locale; only the year and
    // the time go through strftime.
    std::string out = "[" + std::string(kDays[tm.tm_wday]) + ", " + std::to_string(tm.tm_mday) + " " +
                      kMonths[tm.tm_mon] + " " + strftimeText("%Y %H:%M:%S", tm) + "]\n";
    out += "  " + util::toUpperAscii(record.getLevel().getName()) + ": " +
           (record.getMessage() ? *record.getMessage() : std::string("null")) + "\n";
    // The source line is written only when both the class and the method are set.
    if (record.getSourceClassName() && record.getSourceMethodName()) {
        out += "  in " + *record.getSourceClassName() + "." + *record.getSourceMethodName() + "\n";
    }
    if (record.getParameters()) {
        out += "  Parameters: ";
        const auto& p = *record.getParameters();
        for (size_t i = 0; i < p.size(); ++i) {
            if (i) out += ", ";
            out += p[i];
        }
        out += "\n";
    }
    if (record.getThrown()) {
        std::string message;
        try {
            std::rethrow_exception(record.getThrown());
        } catch (const std::exception& e) {
            message = e.what();
        } catch (...) {
            message = "null";
        }
        out += "  " + message + "\n";
        // The cause chain is added only for records whose level value is at most FINE's.
        if (record.getLevel().intValue() <= Level::FINE.intValue()) {
            // C++ exceptions carry no frames: the trace section is the description and its causes.
            std::string trace = stackTraceText(record.getThrown(), "\n");
            std::string indented;
            size_t start = 0;
            // The trace always ends with a newline, so each of its lines gets a two-space indent:
            // "A\nCaused by: B\n" becomes "  A\n  Caused by: B\n".
            while (start < trace.size()) {
                size_t nl = trace.find('\n', start);
                indented += "  " + trace.substr(start, nl - start) + "\n";
                start = nl + 1;
            }
            out += indented.empty() ? "\n" : indented;
        }
    }
    return out;
}

}  // namespace quorvel::logging
