// Text held as UTF-16 code units; made from and converted to bytes in any
// known encoding.
#pragma once

#include <string>
#include <string_view>

#include "platform/TextEncoding.h"
#include "platform/cf/CFBase.h"

namespace cf {

using platform::TextEncoding;

class String : public Object {
public:
    static constexpr size_t npos = std::u16string::npos;

    // A new string from bytes in `encoding`; null when the encoding is unknown or
    // the bytes are not valid in it.
    static const String* Create(std::string_view bytes, TextEncoding encoding);
    // A new string from UTF-8; null on invalid UTF-8.
    static const String* CreateWithUTF8(std::string_view utf8);
    // A new string from UTF-16 code units (taken as they are).
    static const String* CreateWithCharacters(std::u16string_view characters);
    static const String* CreateCopy(const String& other);
    // A new string of `length` units from `start` (both clipped to the string).
    const String* CreateSubstring(size_t start, size_t length) const;

    // Length in UTF-16 code units.
    size_t Length() const { return mText.size(); }
    const std::u16string& Characters() const { return mText; }
    // The unit at `index`, or 0 past the end.
    char16_t CharacterAtIndex(size_t index) const;
    bool IsEmpty() const { return mText.empty(); }

    // The text in `encoding` into `out`. An unrepresentable character fails
    // (false, out cleared) when lossByte is 0, else is replaced by lossByte.
    bool GetBytes(TextEncoding encoding, std::string& out, char lossByte = 0) const;
    // UTF-8 text; a lone surrogate becomes U+FFFD.
    std::string ToUTF8() const;

    // <0, 0, >0 by UTF-16 unit order, optionally with simple case folding.
    int Compare(const String& other, bool caseInsensitive = false) const;
    bool Equal(const String& other) const { return mText == other.mText; }
    bool EqualsUTF8(std::string_view utf8) const;
    bool HasPrefix(const String& prefix) const;
    bool HasSuffix(const String& suffix) const;
    // Index of the first occurrence at or after `from`, or npos.
    size_t Find(const String& needle, bool caseInsensitive = false, size_t from = 0) const;

    TypeID GetTypeID() const override { return TypeID::String; }
    std::string Description() const override { return ToUTF8(); }
    bool IsEqual(const Object& other) const override;
    size_t Hash() const override;

protected:
    String() = default;
    explicit String(std::u16string text) : mText(std::move(text)) {}
    std::u16string mText;
};

class MutableString : public String {
public:
    static MutableString* Create();
    static MutableString* CreateMutableCopy(const String& other);

    void Append(const String& other);
    void AppendUTF8(std::string_view utf8); // invalid bytes append U+FFFD
    void AppendCharacters(std::u16string_view characters);
    // Insert at `index` (clipped to the length).
    void Insert(size_t index, const String& other);
    // Deletes `length` units from `start` (clipped).
    void Delete(size_t start, size_t length);
    // Replaces `length` units from `start` (clipped) by `with`.
    void Replace(size_t start, size_t length, const String& with);
    void SetText(std::u16string_view characters);
    // Replaces every occurrence of `target`; returns the number replaced.
    size_t ReplaceAll(const String& target, const String& with);

private:
    MutableString() = default;
};

// Simple case folding of one UTF-16 unit, as used by case-insensitive compare.
char16_t FoldCase(char16_t unit);

} // namespace cf
