// URLs; file URLs are "file://" followed by the percent-encoded absolute path.
#pragma once

#include <string>
#include <string_view>

#include "platform/cf/CFBase.h"

namespace cf {

class URL : public Object {
public:
    // A file URL for a path (a relative path is taken from the current folder);
    // null for an empty path. A directory URL ends with "/".
    static const URL* CreateWithFileSystemPath(std::string_view path, bool isDirectory = false);
    // A URL from its text ("scheme:..."); null when there is no valid scheme.
    // "file://localhost/path" is accepted as "file:///path".
    static const URL* CreateWithString(std::string_view text);

    // Full text of the URL.
    const std::string& String() const { return mText; }
    // Scheme exactly as written ("mdns" and "MDNS" differ); never empty.
    std::string Scheme() const { return mScheme; }
    // Percent-decoded host without user or port; empty when none (and for
    // "file://localhost/").
    std::string Host() const { return mHost; }
    // Port, or -1 when none.
    int Port() const { return mPort; }
    // Percent-decoded path ("/a b/c.ppd"); a trailing "/" is removed except for "/".
    std::string Path() const;
    // Last component of Path() ("c.ppd"); "/" for the root; empty when no path.
    std::string LastPathComponent() const;
    // Path extension of the last component without the dot, or empty.
    std::string PathExtension() const;
    // True for the scheme "file" in any case.
    bool IsFileURL() const;
    bool HasDirectoryPath() const;
    // A new URL with one more path component (file URLs only; null otherwise).
    const URL* CreateCopyAppendingPathComponent(std::string_view component,
                                                bool isDirectory = false) const;
    // A new URL without the last path component (file URLs only; null otherwise).
    const URL* CreateCopyDeletingLastPathComponent() const;

    TypeID GetTypeID() const override { return TypeID::URL; }
    std::string Description() const override { return mText; }
    bool IsEqual(const Object& other) const override;
    size_t Hash() const override;

private:
    URL() = default;
    std::string mText; // canonical text
    std::string mScheme;
    std::string mHost;
    std::string mRawHost; // as written, for rebuilding file URLs
    int mPort = -1;
    std::string mRawPath; // still percent-encoded
};

// Percent-encodes a path for a file URL (keeps unreserved characters and "/").
std::string PercentEncodePath(std::string_view path);
// Decodes %XX escapes; false on a malformed escape.
bool PercentDecode(std::string_view text, std::string& out);

} // namespace cf
