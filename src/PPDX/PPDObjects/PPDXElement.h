// PPDXElement: the base of every node of the document tree and of every
// control: a keyword, a display name, a visible flag and a parent. Also the
// display-option values that decide which elements the lists show, and the
// item tags every element writes into a saved document.
#pragma once

#include "KWOUtils/CString.h"

#include <cstdint>
#include <memory>
#include <string_view>

class Settings;
namespace cf {
class String;
}

// Class-wide display options (KWOPPD::sDisplayOptions): bit 0 shows orphans
// (elements without a parent), bit 1 shows hidden elements.
using _DISPLAY_OPTIONS_ = std::uint32_t;
inline constexpr _DISPLAY_OPTIONS_ kDisplayDefault = 0;
inline constexpr _DISPLAY_OPTIONS_ kDisplayOrphans = 1;
inline constexpr _DISPLAY_OPTIONS_ kDisplayHidden = 2;
inline constexpr _DISPLAY_OPTIONS_ kDisplayAll = 3;

// A four-character item tag: its characters, most significant byte first.
constexpr std::uint32_t FourCharTag(char const (&code)[5]) {
    return std::uint32_t{static_cast<unsigned char>(code[0])} << 24 |
           std::uint32_t{static_cast<unsigned char>(code[1])} << 16 |
           std::uint32_t{static_cast<unsigned char>(code[2])} << 8 |
           std::uint32_t{static_cast<unsigned char>(code[3])};
}

inline constexpr std::uint32_t tagElement_Keyword = FourCharTag("KyWd");
inline constexpr std::uint32_t tagElement_LocalName = FourCharTag("LcNm");
inline constexpr std::uint32_t tagElement_LocalCFName = FourCharTag("LcCF");
inline constexpr std::uint32_t tagElement_Visible = FourCharTag("isVs");
inline constexpr std::uint32_t tagElement_Parent = FourCharTag("PrNm");
inline constexpr std::uint32_t tagProperty_ShowInPrintProp = FourCharTag("SPPg");
inline constexpr std::uint32_t tagProperty_ShowInApp = FourCharTag("SApp");
inline constexpr std::uint32_t tagGroup = FourCharTag("gGrp");
inline constexpr std::uint32_t tagRollDown = FourCharTag("RlDn");
inline constexpr std::uint32_t tagScrollPane = FourCharTag("ScPn");

// The saved display name in bytes is cut to this many bytes.
inline constexpr std::uint32_t kSavedLocalNameLimit = 511;

class PPDXElement {
public:
    // No keyword, no display name, not visible, no parent.
    PPDXElement();
    // A non-empty keyword is copied; the display name is retained. A null
    // display name is replaced by the keyword without its leading "*" (a
    // document without a text converter has no translations to offer), made
    // when it is first asked for.
    PPDXElement(char const* keyword, cf::String const* userName, bool visible);
    // Rebuilt from the items saved under itemNumber. The parent is not known
    // yet: the parent's keyword is held (PendingParentKeyword) until the
    // document resolves the hierarchy.
    PPDXElement(Settings& settings, int const& itemNumber);
    virtual ~PPDXElement();

    PPDXElement(PPDXElement const&) = delete;
    PPDXElement& operator=(PPDXElement const&) = delete;

    // Whether the element is shown under the given display options.
    virtual bool OkayToDisplay(_DISPLAY_OPTIONS_ const& options) const;
    // Writes the element's items under itemNumber; 0 or the first failing
    // store result (nothing further is written after a failure).
    virtual std::int32_t Save(Settings& settings, int const& itemNumber);

    char const* Keyword() const;
    // The display name in the system encoding, converted on first request and
    // cached; null without a display name.
    char const* UserName() const;
    // The display name, made on first request from the translation kept by
    // DeferUserName or from the keyword.
    cf::String const* CFStringUserName() const;
    // Keeps a translation's bytes, in the given encoding, as the display name:
    // the platform string is made when it is first asked for, exactly as
    // TextConverter::TranslationString makes it (most names are never shown).
    void DeferUserName(std::string_view bytes, std::uint32_t encoding);

    bool IsVisible() const { return mVisible != 0; }
    bool IsOrphan() const { return mParent == nullptr; }
    PPDXElement* GetParent() const { return mParent; }
    void SetParent(PPDXElement* parent) { mParent = parent; }

    // The parent's keyword read back from a store, until the hierarchy is
    // resolved; null otherwise.
    char const* PendingParentKeyword() const;
    void ClearPendingParentKeyword() { mPendingParent.reset(); }

    // False when either keyword is absent; else CString equality.
    bool operator==(PPDXElement const& other) const;
    // False when the keyword or the text is absent; else byte equality.
    bool operator==(char const* keyword) const;

    // The string in the system encoding in a new CString with four bytes of
    // room per character ("" for an empty string); null for a null string or
    // when no room can be had. Unconvertible text gives "Translation Error",
    // cut to the room.
    static std::unique_ptr<CString> ConvertToBytes(cf::String const* string);
    // The display name of an element that has no translation: its keyword
    // without the leading "*". The caller releases it.
    static cf::String const* CopyDefaultUserName(char const* keyword);

protected:
    // Replaces the display name (taking a new reference) and forgets its cached bytes.
    void SetCFStringUserName(cf::String const* userName);

private:
    enum class NameState : std::uint8_t {
        Made,        // mCFUserName is the display name (or there is none)
        Default,     // the keyword without its "*", not made yet
        Translation, // the bytes after the keyword's NUL, not made yet
    };
    void MakeUserName() const;

    // Plain bytes: a string object beside them cost a block per element. A
    // deferred translation follows the keyword's NUL in the same block.
    std::unique_ptr<char[]> mKeyword;
    mutable std::unique_ptr<CString> mUserName;
    mutable cf::String const* mCFUserName = nullptr;
    std::uint32_t mPendingEncoding = 0;
    bool mVisible = false;
    mutable NameState mNameState = NameState::Made;
    PPDXElement* mParent = nullptr;
    std::unique_ptr<CString> mPendingParent;
};
