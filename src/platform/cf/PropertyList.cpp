// Property lists through libplist. libplist recurses on nesting both when it
// parses and when it writes, so nesting is capped before either; it is also
// lenient with the text of scalars, which we accept as it reads them.
#include "platform/cf/PropertyList.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#include "platform/cf/CFArray.h"
#include "platform/cf/CFBoolean.h"
#include "platform/cf/CFData.h"
#include "platform/cf/CFDate.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFNumber.h"
#include "platform/cf/CFString.h"

namespace cf {

namespace {

// Both the text scan before parsing and the two recursive walks stop past this depth, which bounds
// recursion inside libplist and in this file.
constexpr int kMaxDepth = 256;

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

struct MallocFree {
    void operator()(char* p) const { std::free(p); }
};
using MallocText = std::unique_ptr<char, MallocFree>;

void SetError(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
}

// Deepest nesting of <array> and <dict> elements in the text (self-closing forms
// do not nest). Comments and CDATA are not special-cased: they can only make the
// figure larger.
int NestingDepth(std::string_view xml) {
    // `depth` is the count of currently open containers and `deepest` its highest value so far,
    // which is what is returned.
    int depth = 0;
    int deepest = 0;
    for (size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at + 1)) {
        std::string_view tag = xml.substr(at + 1);
        bool closing = tag.starts_with("/");
        if (closing)
            tag.remove_prefix(1);
        // A name must be followed by '>', '/' or white space, so "<dictionary>" or "<arrays>" does
        // not count; a tag cut off at the end of the text is skipped too.
        size_t nameLength = tag.starts_with("array") ? 5 : tag.starts_with("dict") ? 4 : 0;
        if (nameLength == 0 || tag.size() <= nameLength)
            continue;
        char next = tag[nameLength];
        if (next != '>' && next != ' ' && next != '/' && next != '\t' && next != '\n' &&
            next != '\r')
            continue;
        if (closing) {
            // Clamped at zero so that stray closing tags cannot pull the count below zero and hide
            // later nesting.
            depth = std::max(0, depth - 1);
            continue;
        }
        size_t end = tag.find('>');
        // A self-closing "<array/>" opens nothing: "<dict><array/></dict>" gives 1.
        if (end != std::string_view::npos && end > 0 && tag[end - 1] == '/')
            continue;
        deepest = std::max(deepest, ++depth);
    }
    return deepest;
}

const Object* FromPlist(plist_t node, int depth, std::string& error) {
    if (depth > kMaxDepth) {
        error = "property list nested too deeply";
        return nullptr;
    }
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        Ref<MutableDictionary> dictionary(MutableDictionary::Create());
        plist_dict_iter iter = nullptr;
        // The iterator is malloc'd by libplist and is freed with std::free on every way out of
        // this case.
        plist_dict_new_iter(node, &iter);
        for (;;) {
            char* rawKey = nullptr;
            plist_t item = nullptr;
            // Each returned key is owned by `key` and freed at the end of its pass; a null item
            // marks the end of the dictionary.
            plist_dict_next_item(node, iter, &rawKey, &item);
            MallocText key(rawKey);
            if (!item)
                break;
            Ref<const String> keyString(String::CreateWithUTF8(key ? key.get() : ""));
            if (!keyString) {
                error = "dictionary key is not valid UTF-8";
                std::free(iter);
                return nullptr;
            }
            // A failing child has already written its message to `error`, so it is passed up
            // unchanged.
            Ref<const Object> value(FromPlist(item, depth + 1, error));
            if (!value) {
                std::free(iter);
                return nullptr;
            }
            dictionary->SetValue(keyString.get(), value.get());
        }
        std::free(iter);
        return dictionary.release();
    }
    case PLIST_ARRAY: {
        Ref<MutableArray> array(MutableArray::Create());
        uint32_t count = plist_array_get_size(node);
        for (uint32_t i = 0; i < count; ++i) {
            Ref<const Object> value(FromPlist(plist_array_get_item(node, i), depth + 1, error));
            if (!value)
                return nullptr;
            array->Append(value.get());
        }
        return array.release();
    }
    case PLIST_STRING: {
        // By pointer: plist_get_string_val aborts on a string holding a NUL
        // character, which damaged input can. The text ends at the NUL, as
        // libplist keeps it (a key is cut there too).
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        // The length is cut at the first NUL: a stored "ab\0cd" with length 5 becomes "ab".
        const String* string = String::CreateWithUTF8(
            text ? std::string_view(text, strnlen(text, static_cast<size_t>(length)))
                 : std::string_view());
        if (!string)
            error = "string is not valid UTF-8";
        return string;
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return Boolean::Get(value != 0);
    }
    case PLIST_UINT: {
        // libplist keeps integers as 64 bits; negative values come back in two's complement.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Casting back undoes the two's complement: a stored 0xFFFFFFFFFFFFFFFF becomes -1.
        return Number::Create(static_cast<int64_t>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return Number::CreateReal(value);
    }
    case PLIST_DATA: {
        char* raw = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &raw, &length);
        MallocText bytes(raw);
        // When libplist gives no buffer, the data is created empty rather than with the reported
        // length.
        return Data::Create(bytes.get(), bytes ? static_cast<size_t>(length) : 0);
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t micros = 0;
        plist_get_date_val(node, &seconds, &micros);
        // Microseconds become the fraction: 10 seconds and 500000 micros give 10.5.
        return Date::Create(static_cast<double>(seconds) + static_cast<double>(micros) / 1e6);
    }
    default:
        error = "property list holds a value of an unsupported type";
        return nullptr;
    }
}

PlistPtr ToPlist(const Object& object, int depth, std::string& error) {
    if (depth > kMaxDepth) {
        // An object that contains itself would recurse without end; the depth cap turns that into
        // this error.
        error = "value nested too deeply (or contains itself)";
        return nullptr;
    }
    switch (object.GetTypeID()) {
    case TypeID::Dictionary: {
        const auto& dictionary = static_cast<const Dictionary&>(object);
        // Keys are written in order, as the host's writer does.
        std::vector<std::pair<const String*, const Object*>> entries;
        for (const auto& [key, value] : dictionary.Entries()) {
            const auto* keyString = As<String>(key);
            if (!keyString) {
                error = "dictionary key is not a string";
                return nullptr;
            }
            entries.emplace_back(keyString, value);
        }
        // Sorting with String::Compare makes the written key order independent of the dictionary's
        // own ordering.
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.first->Compare(*b.first) < 0; });
        PlistPtr node(plist_new_dict());
        for (const auto& [key, value] : entries) {
            std::string keyText = key->ToUTF8();
            // The key is handed to libplist as a C string, so an embedded NUL would silently cut
            // it; such keys are refused instead.
            if (keyText.find('\0') != std::string::npos) {
                error = "dictionary key holds a NUL character";
                return nullptr;
            }
            PlistPtr item = ToPlist(*value, depth + 1, error);
            if (!item)
                return nullptr;
            plist_dict_set_item(node.get(), keyText.c_str(), item.release());
        }
        return node;
    }
    case TypeID::Array: {
        PlistPtr node(plist_new_array());
        for (const Object* value : static_cast<const Array&>(object).Values()) {
            PlistPtr item = ToPlist(*value, depth + 1, error);
            if (!item)
                return nullptr;
            plist_array_append_item(node.get(), item.release());
        }
        return node;
    }
    case TypeID::String: {
        std::string text = static_cast<const String&>(object).ToUTF8();
        // Refused for the same reason as keys: plist_new_string reads only up to the first NUL.
        if (text.find('\0') != std::string::npos) {
            error = "string holds a NUL character";
            return nullptr;
        }
        return PlistPtr(plist_new_string(text.c_str()));
    }
    case TypeID::Boolean:
        return PlistPtr(plist_new_bool(static_cast<const Boolean&>(object).Value() ? 1 : 0));
    case TypeID::Number: {
        const auto& number = static_cast<const Number&>(object);
        if (number.IsReal())
            return PlistPtr(plist_new_real(number.DoubleValue()));
        // Integers are stored unsigned; a negative value is kept as its two's-complement bit
        // pattern and read back by FromPlist.
        return PlistPtr(plist_new_uint(static_cast<uint64_t>(number.Int64Value())));
    }
    case TypeID::Data: {
        const auto& data = static_cast<const Data&>(object);
        return PlistPtr(plist_new_data(reinterpret_cast<const char*>(data.Bytes()), data.Length()));
    }
    case TypeID::Date: {
        // The XML form holds whole seconds.
        double seconds = std::floor(static_cast<const Date&>(object).GetAbsoluteTime());
        // Written so that NaN fails the test too and is reported as out of range, along with
        // values that do not fit 32 bits.
        if (!(seconds >= std::numeric_limits<int32_t>::min() &&
              seconds <= std::numeric_limits<int32_t>::max())) {
            error = "date out of range";
            return nullptr;
        }
        return PlistPtr(plist_new_date(static_cast<int32_t>(seconds), 0));
    }
    case TypeID::URL:
        break;
    }
    // URLs, and any type ending up here, have no property-list form.
    error = std::string(TypeName(object.GetTypeID())) + " has no property-list form";
    return nullptr;
}

} // namespace

Ref<const Object> ReadPropertyList(std::string_view xml, std::string* error) {
    if (xml.empty()) {
        SetError(error, "empty property list");
        return {};
    }
    // libplist takes 32-bit lengths, so larger text is refused before the cast could wrap it.
    if (xml.size() > std::numeric_limits<uint32_t>::max()) {
        SetError(error, "property list too large");
        return {};
    }
    if (plist_is_binary(xml.data(), static_cast<uint32_t>(xml.size()))) {
        SetError(error, "binary property lists are not accepted");
        return {};
    }
    // The depth is checked on the raw text because libplist recurses while parsing, before
    // FromPlist's own cap could act.
    if (NestingDepth(xml) > kMaxDepth) {
        SetError(error, "property list nested too deeply");
        return {};
    }
    plist_t raw = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &raw);
    PlistPtr root(raw);
    if (!root) {
        SetError(error, "not a valid XML property list");
        return {};
    }
    std::string message;
    Ref<const Object> object(FromPlist(root.get(), 0, message));
    if (!object)
        SetError(error, message);
    return object;
}

bool WritePropertyList(const Object& object, std::string& xml, std::string* error) {
    // Cleared first, so on failure `xml` is left empty.
    xml.clear();
    std::string message;
    PlistPtr root = ToPlist(object, 0, message);
    if (!root) {
        SetError(error, message);
        return false;
    }
    char* raw = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &raw, &length);
    if (!raw) {
        SetError(error, "property list could not be written");
        return false;
    }
    xml.assign(raw, length);
    // The buffer comes from libplist and is given back with its own release call once copied.
    plist_to_xml_free(raw);
    return true;
}

Ref<const Object> ReadPropertyListFile(const std::string& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // The message carries errno as it stands after the failed open.
        SetError(error, "cannot open " + path + ": " + std::strerror(errno));
        return {};
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    if (file.bad()) {
        SetError(error, "cannot read " + path);
        return {};
    }
    std::string message;
    // The parse message is prefixed with the path, e.g. "/tmp/a.plist: empty property list".
    Ref<const Object> object = ReadPropertyList(contents.str(), &message);
    if (!object)
        SetError(error, path + ": " + message);
    return object;
}

bool WritePropertyListFile(const Object& object, const std::string& path, std::string* error) {
    std::string xml;
    if (!WritePropertyList(object, xml, error))
        return false;

    // The temporary file sits in the target's folder so that the final rename stays within one
    // file system: "/etc/x.plist" gives "/etc/.x.plist.XXXXXX", and a bare "x.plist" gives
    // ".x.plist.XXXXXX" in the current folder.
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A path ending in "/" names no file and is refused.
    if (name.empty()) {
        SetError(error, "no file name in " + path);
        return false;
    }
    std::string temp =
        (slash == std::string::npos ? std::string() : folder) + "." + name + ".XXXXXX";
    // mkstemp replaces the XXXXXX in place and opens the new file exclusively.
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        SetError(error, "cannot create a file beside " + path + ": " + std::strerror(errno));
        return false;
    }
    // Keep the mode of our own file being replaced; a new file, or whatever
    // another user planted at the name (a link included), gets 0644.
    struct stat existing {};
    // lstat does not follow a link, so a symbolic link at the name is never treated as the file
    // whose mode is kept.
    mode_t mode = lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
                          existing.st_uid == geteuid()
                      ? (existing.st_mode & 07777)
                      : 0644;
    // mkstemp creates the file with owner-only permissions, so the mode is set before the file is
    // renamed into place.
    fchmod(fd, mode);

    const char* data = xml.data();
    size_t left = xml.size();
    bool ok = true;
    // write may take only part of the buffer, so the pointer and count advance until everything is
    // written; an interrupted call is retried.
    while (left > 0) {
        ssize_t written = write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    // errno is saved at once: when the loop failed it still holds write's error, which the later
    // calls could overwrite.
    int savedErrno = errno;
    // The data is flushed to disk before the rename, so a crash cannot leave the final name
    // pointing to an incomplete file.
    if (ok && fsync(fd) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    // rename replaces the old file in one step; readers see either the old file or the new one.
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        // On any failure the temporary file is removed and the file at `path` is left as it was.
        unlink(temp.c_str());
        SetError(error, "cannot write " + path + ": " + std::strerror(savedErrno));
    }
    return ok;
}

} // namespace cf
