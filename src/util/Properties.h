#pragma once
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "util/Errors.h"

namespace quorvel::util {

// A property text beyond the reader's budget (file or line too long).
class PropertiesTooLargeError : public IOError {
public:
    using IOError::IOError;
};

// A table of text properties in the classic property-text format, shared by the user
// settings, the journal texts and the game configuration. Files are ISO 8859-1 with
// \uxxxx escapes; keys and values are held as UTF-8.
class Properties {
public:
    // The budget of a property text: far beyond the game's own files, small enough that a
    // hostile or damaged file cannot fill the memory.
    static constexpr size_t kMaxFileBytes = 1024 * 1024;
    static constexpr size_t kMaxLineLength = 64 * 1024;

    // Adds every entry of the stream; a key read again replaces the earlier value. Errors
    // name the file (`name`, when given) and the line. Throws IOError when the stream fails,
    // PropertiesTooLargeError beyond the budget and IllegalArgumentError on a malformed \u escape.
    void load(std::istream& in, const std::string& name = "");
    // Writes "#" + comment (when given), a "#" date line and every entry, escaped.
    void store(std::ostream& out, const std::optional<std::string>& comment) const;

    std::optional<std::string> getProperty(const std::string& key) const;
    bool containsKey(const std::string& key) const { return mTable.count(key) != 0; }
    void setProperty(const std::string& key, const std::string& value) { mTable[key] = value; }
    void clear() { mTable.clear(); }
    size_t size() const { return mTable.size(); }
    std::vector<std::string> keys() const;

private:
    std::map<std::string, std::string> mTable;
};

}  // namespace quorvel::util
