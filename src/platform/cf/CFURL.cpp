// URL text parsing for the forms we meet: scheme, optional authority, path,
// query and fragment. Characters a URL may not hold make the text invalid.
#include "platform/cf/CFURL.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "platform/HexDigit.h"

namespace cf {

namespace {

// Upper-case hex digits for the escapes this file writes.
constexpr char kHex[] = "0123456789ABCDEF";

// Letters, digits and the listed punctuation pass through unchanged. Everything else is escaped,
// including '%', '?', '#', space and every byte above 0x7F.
bool KeptInPath(unsigned char c) {
    return std::isalnum(c) || std::string_view("-._~/!$&'()*+,;=:@").find(static_cast<char>(c)) !=
                                  std::string_view::npos;
}

bool AllowedInURL(unsigned char c) {
    // Rejects control bytes, space, DEL and every non-ASCII byte before the listed punctuation is
    // checked.
    if (c <= 0x20 || c >= 0x7F)
        return false;
    return std::string_view("<>\"{}|\\^`").find(static_cast<char>(c)) == std::string_view::npos;
}

bool ValidEscapes(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (!AllowedInURL(static_cast<unsigned char>(text[i])))
            return false;
        // Each '%' must be followed by two hex digits inside the text, so "%4" and "%G1" fail.
        if (text[i] == '%' && (i + 2 >= text.size() || platform::HexDigitValue(text[i + 1]) < 0 ||
                               platform::HexDigitValue(text[i + 2]) < 0))
            return false;
    }
    return true;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

std::string PercentEncodePath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char ch : path) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (KeptInPath(c)) {
            out += ch;
        } else {
            // Each byte is escaped on its own: "a b" becomes "a%20b", "100%" becomes "100%25", and
            // é in UTF-8 (C3 A9) becomes "%C3%A9".
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool PercentDecode(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A truncated or non-hex escape fails the whole decode and leaves out partly filled;
        // callers here then fall back to the raw text. "a%2Fb" decodes to "a/b".
        if (i + 2 >= text.size())
            return false;
        int high = platform::HexDigitValue(text[i + 1]);
        int low = platform::HexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

const URL* URL::CreateWithFileSystemPath(std::string_view path, bool isDirectory) {
    if (path.empty())
        return nullptr;
    std::string absolute;
    // A relative path is resolved against the current directory: "docs" under "/tmp" becomes
    // "/tmp/docs". If getcwd fails, for instance on a directory name longer than the buffer, the
    // result is null.
    if (path.front() != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            return nullptr;
        absolute = cwd;
        if (absolute.back() != '/')
            absolute += '/';
    }
    absolute += path;
    auto* url = new URL();
    url->mScheme = "file";
    url->mRawPath = PercentEncodePath(absolute);
    // A trailing slash marks a directory; HasDirectoryPath reads it back.
    if (isDirectory && url->mRawPath.back() != '/')
        url->mRawPath += '/';
    url->mText = "file://" + url->mRawPath;
    return url;
}

const URL* URL::CreateWithString(std::string_view text) {
    if (text.empty() || !ValidEscapes(text))
        return nullptr;
    size_t colon = text.find(':');
    // The scheme must start with a letter and hold only letters, digits, '+', '-' and '.'.
    if (colon == std::string_view::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(text[0])))
        return nullptr;
    for (size_t i = 1; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return nullptr;
    }
    std::string scheme(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);

    std::string host;
    int port = -1;
    // Only "//" right after the scheme starts an authority; "mailto:x@y" has none, so all of its
    // rest is the path.
    bool hasAuthority = rest.starts_with("//");
    if (hasAuthority) {
        rest.remove_prefix(2);
        size_t end = rest.find_first_of("/?#");
        std::string_view authority = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        // User info ends at the last '@' and is dropped.
        size_t at = authority.rfind('@');
        if (at != std::string_view::npos)
            authority.remove_prefix(at + 1);
        std::string_view portText;
        // A bracketed host such as "[::1]" keeps its brackets, and only ':' may follow the closing
        // bracket.
        if (authority.starts_with("[")) {
            size_t close = authority.find(']');
            if (close == std::string_view::npos)
                return nullptr;
            host = authority.substr(0, close + 1);
            std::string_view after = authority.substr(close + 1);
            if (!after.empty()) {
                if (after.front() != ':')
                    return nullptr;
                portText = after.substr(1);
            }
        } else {
            // In an unbracketed authority, the first ':' starts the port; "host:" gives empty port
            // text, so the port stays -1.
            size_t portColon = authority.find(':');
            host = authority.substr(0, portColon);
            if (portColon != std::string_view::npos)
                portText = authority.substr(portColon + 1);
        }
        if (!portText.empty()) {
            // At most five digits keeps stoi in range before the 65535 check.
            if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(),
                                                    [](char c) { return c >= '0' && c <= '9'; }))
                return nullptr;
            port = std::stoi(std::string(portText));
            if (port > 65535)
                return nullptr;
        }
    }
    // The query and fragment are not split out further; they survive only in the text.
    size_t pathEnd = rest.find_first_of("?#");
    std::string_view rawPath = rest.substr(0, pathEnd);
    std::string_view tail =
        pathEnd == std::string_view::npos ? std::string_view() : rest.substr(pathEnd);

    auto* url = new URL();
    url->mScheme = scheme;
    url->mPort = port;
    url->mRawPath = rawPath;
    url->mRawHost = host;
    // A host with a bad escape is kept in its raw form.
    if (!PercentDecode(host, url->mHost))
        url->mHost = host;
    if (Lower(scheme) == "file") {
        url->mScheme = "file";
        if (Lower(url->mHost) == "localhost") {
            url->mHost.clear();
            url->mRawHost.clear();
        }
        if (url->mRawPath.empty() || url->mRawPath.front() != '/')
            url->mRawPath.insert(0, "/");
        url->mText = "file://" + url->mRawHost + url->mRawPath + std::string(tail);
    } else {
        url->mText = text;
    }
    return url;
}

std::string URL::Path() const {
    std::string path;
    if (!PercentDecode(mRawPath, path))
        path = mRawPath;
    // Trailing slashes are dropped but a lone "/" is kept, so "/a/b/" gives "/a/b".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string URL::LastPathComponent() const {
    std::string path = Path();
    if (path.empty() || path == "/")
        return path;
    // A path with no slash, possible for a non-file URL, is returned whole.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string URL::PathExtension() const {
    std::string last = LastPathComponent();
    size_t dot = last.rfind('.');
    // There is no extension when there is no dot or the dot starts or ends the name: ".profile"
    // and "a." give "", and "x.tar.gz" gives "gz".
    if (dot == std::string::npos || dot == 0 || dot + 1 == last.size())
        return "";
    return last.substr(dot + 1);
}

bool URL::IsFileURL() const {
    return Lower(mScheme) == "file";
}

bool URL::HasDirectoryPath() const {
    return !mRawPath.empty() && mRawPath.back() == '/';
}

const URL* URL::CreateCopyAppendingPathComponent(std::string_view component,
                                                 bool isDirectory) const {
    // Only file URLs can be extended; any other scheme gives null.
    if (!IsFileURL())
        return nullptr;
    auto* url = new URL();
    url->mScheme = mScheme;
    url->mHost = mHost;
    url->mRawHost = mRawHost;
    url->mRawPath = mRawPath;
    if (url->mRawPath.empty() || url->mRawPath.back() != '/')
        url->mRawPath += '/';
    // '/' is kept by the encoding, so "b/c" adds two levels. The new text is rebuilt from host and
    // path, so this URL's query and fragment are not carried over.
    url->mRawPath += PercentEncodePath(component);
    if (isDirectory && url->mRawPath.back() != '/')
        url->mRawPath += '/';
    url->mText = "file://" + url->mRawHost + url->mRawPath;
    return url;
}

const URL* URL::CreateCopyDeletingLastPathComponent() const {
    if (!IsFileURL())
        return nullptr;
    std::string raw = mRawPath;
    // "/a/b/" trims to "/a/b" and is cut after its last slash, giving "/a/". "/" stays "/", and a
    // raw path with no slash becomes "/".
    while (raw.size() > 1 && raw.back() == '/')
        raw.pop_back();
    size_t slash = raw.rfind('/');
    raw = slash == std::string::npos ? "/" : raw.substr(0, slash + 1);
    auto* url = new URL();
    url->mScheme = mScheme;
    url->mHost = mHost;
    url->mRawHost = mRawHost;
    url->mRawPath = raw;
    url->mText = "file://" + url->mRawHost + url->mRawPath;
    return url;
}

bool URL::IsEqual(const Object& other) const {
    const auto* url = dynamic_cast<const URL*>(&other);
    // Equality and Hash both use the text, so URLs that differ only in an escape's letter case, or
    // in a non-file scheme's case, are unequal.
    return url && url->mText == mText;
}

size_t URL::Hash() const {
    return std::hash<std::string>{}(mText);
}

} // namespace cf
