#pragma once
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::util {

// A table of text properties in the classic property-text format, shared by the user
// settings, the journal texts and the game configuration. Files are ISO 8859-1 with
// \uxxxx escapes; keys and values are held as UTF-8.
class Properties {
public:
    // Adds every entry of the stream; a key read again replaces the earlier value.
    // Throws IOError when the stream fails and IllegalArgumentError on a malformed \u escape.
    void load(std::istream& in);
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
