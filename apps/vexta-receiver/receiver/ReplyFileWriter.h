// Writes reply files into the cache folder so that the panel never sees half
// a file: each goes to a temporary name first and is renamed into place.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vexta::receiver {

class ReplyFileWriter {
public:
    explicit ReplyFileWriter(std::string folder);

    // Creates the cache folder (and its parents) when missing, mode 0755.
    bool EnsureFolder(std::string& error) const;

    // The bytes as they are.
    bool WriteBytes(std::string_view name, std::string_view bytes, std::string& error) const;
    // UTF-8 text as host-order 32-bit wchar_t characters, no terminator.
    bool WriteWide(std::string_view name, std::string_view utf8, std::string& error) const;
    // Creates `name` only when nothing of that name exists (not even a link);
    // the file appears whole. Mode 0644.
    bool CreateExclusive(std::string_view name, std::string_view bytes, std::string& error) const;

    // Removes the temporary files a writer killed mid-way left behind: regular
    // files named as WriteTemporary names them, for a final name `isOurs`
    // accepts, unchanged for at least `age` (younger ones may still be
    // written). Links and other kinds are left alone. Returns how many went.
    size_t RemoveStaleTemporaries(const std::function<bool(std::string_view)>& isOurs,
                                  std::chrono::seconds age) const;
    // The final name a temporary file stands for, or empty when `name` is not
    // one: "." + final name + "." + six letters or digits.
    static std::string FinalNameOfTemporary(std::string_view name);

    // UTF-8 to 32-bit characters; a bad sequence gives U+FFFD.
    static std::u32string DecodeUTF8(std::string_view utf8);

    const std::string& Folder() const { return mFolder; }

private:
    // A new temporary file beside the final one, holding `bytes`; its path or empty.
    std::string WriteTemporary(std::string_view name, std::string_view bytes,
                               std::string& error) const;

    std::string mFolder; // ends with "/"
};

} // namespace vexta::receiver
