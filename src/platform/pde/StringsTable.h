// A string table in the ".strings" format of bundles:
//   /* comment */  // comment
//   "key" = "value";   key = value;   "key";  (the key is its own value)
// Quoted texts take the escapes \" \' \\ \n \t \r \a \b \f \v, octal \ooo and
// \Uxxxx (UTF-16 units; surrogate pairs are joined). Files are UTF-8 (an
// optional byte-order mark is skipped) or UTF-16 with a byte-order mark.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::pde {

class StringsTable {
public:
    enum class Status {
        Ok,
        FileUnreadable,
        BadEncoding,         // not valid UTF-8 / UTF-16
        UnterminatedString,  // a quoted text runs to the end
        UnterminatedComment, // a "/*" comment runs to the end
        ExpectedKey,         // something other than a key where one must start
        ExpectedValue,       // "=" not followed by a text
        ExpectedSemicolon,   // an entry not ended by ";"
    };

    struct Result {
        Status status = Status::Ok;
        size_t line = 0; // 1-based line of the fault; 0 when there is none
        std::string description;
        explicit operator bool() const { return status == Status::Ok; }
    };

    // Parses a whole file's bytes; a damaged text leaves the table empty.
    Result Parse(std::string_view bytes);
    Result ReadFile(const std::string& path);

    // The value of `key` (UTF-8), or nothing.
    std::optional<std::string> Find(std::string_view key) const;
    size_t Count() const { return mEntries.size(); }
    const std::unordered_map<std::string, std::string>& Entries() const { return mEntries; }

    static const char* StatusName(Status status);

private:
    std::unordered_map<std::string, std::string> mEntries;
};

} // namespace platform::pde
