// PPDXJobNote: a free-text job field (notes for the operator, account codes,
// passwords). It holds the text with its length limits and the flags that
// tell the panel how to edit and check it, renders the text into PostScript
// through the PPD's template or as a comment line of its own, and gives its
// value to presets only in encrypted form.
#pragma once

#include "PPDX/PPDObjects/Controls/PPDXControl.h"

#include <cstdint>

class CString;
class TextConverter;

// The flag bits a job-note line sets (see the flag table of the parser).
using JobNoteFlag = std::uint32_t;

inline constexpr JobNoteFlag kJobNoteAlpha = 1u << 0;
inline constexpr JobNoteFlag kJobNoteNumeric = 1u << 1;
inline constexpr JobNoteFlag kJobNoteDecimal = 1u << 2;
inline constexpr JobNoteFlag kJobNoteRequired = 1u << 3;
inline constexpr JobNoteFlag kJobNoteRemembered = 1u << 4;
inline constexpr JobNoteFlag kJobNotePassword = 1u << 5;
inline constexpr JobNoteFlag kJobNoteAlwaysDisplay = 1u << 6;
inline constexpr JobNoteFlag kJobNoteResume = 1u << 7;
inline constexpr JobNoteFlag kJobNoteMember = 1u << 8;
inline constexpr JobNoteFlag kJobNoteOnOffSwitch = 1u << 9;
inline constexpr JobNoteFlag kJobNoteLengthReq = 1u << 10;
inline constexpr JobNoteFlag kJobNoteSecPrint = 1u << 11;
inline constexpr JobNoteFlag kJobNoteCommand = 1u << 12;
inline constexpr JobNoteFlag kJobNoteSpace = 1u << 13;
inline constexpr JobNoteFlag kJobNoteNegative = 1u << 14;
inline constexpr JobNoteFlag kJobNoteEncrypt = 1u << 15;
inline constexpr JobNoteFlag kJobNoteMultiSpace = 1u << 16;
inline constexpr JobNoteFlag kJobNoteMultiComma = 1u << 17;
inline constexpr JobNoteFlag kJobNoteLCD = 1u << 18;
inline constexpr JobNoteFlag kJobNoteHyphen = 1u << 19;
inline constexpr JobNoteFlag kJobNoteTwoCharField = 1u << 20;
inline constexpr JobNoteFlag kJobNoteNoComma = 1u << 21;
inline constexpr JobNoteFlag kJobNoteMinLength = 1u << 22;
inline constexpr JobNoteFlag kJobNoteUTF8 = 1u << 23;
inline constexpr JobNoteFlag kJobNoteAESEncrypt = 1u << 24;

// The bits that restrict what may be typed; a note with none of them takes any text.
inline constexpr JobNoteFlag kJobNoteTextRestrictions = 0x36007;

inline constexpr std::uint32_t tagJN_NotesText = FourCharTag("jNtT");
inline constexpr std::uint32_t tagJN_DefNotesText = FourCharTag("jNDT");
inline constexpr std::uint32_t tagJN_MaxLength = FourCharTag("jMxL");
inline constexpr std::uint32_t tagJN_MinLength = FourCharTag("jMnL");
inline constexpr std::uint32_t tagJN_NotesFlags = FourCharTag("jNtF");
inline constexpr std::uint32_t tagJN_OnOffNotes = FourCharTag("jNOn");

// The rendered value is cut to this many bytes; the begin line keeps the whole text.
inline constexpr std::size_t kJobNoteRenderedValueLimit = 511;

class PPDXJobNote : public PPDXControl {
public:
    // Takes ownership of notes and of the template (C allocator); the default
    // notes are a copy of the text. language names the PPD's encoding
    // ("*LanguageEncoding" text) for the shared output converter.
    PPDXJobNote(char const* keyword, cf::String const* localName, PointerList& controlFlags,
                unsigned char* templ, long templateLength, CString* notes, CString* language,
                bool visible, long maxLength, JobNoteFlag const& flags, long minLength);
    // Rebuilt from the records saved under id.
    PPDXJobNote(Settings& settings, int id, CString* language);
    ~PPDXJobNote() override;

    // The text, or null.
    char const* GetNotes() const;
    char const* GetDefaultNotes() const;
    // The text in the system encoding; "" when there is none. The caller releases it.
    cf::String const* CopyNotes() const;

    // Replaces the text and forgets the rendered PostScript.
    void SetNotes(char const* notes);
    // Replaces the text by the string's UTF-8 bytes.
    void SetUTF8Notes(cf::String const* value);

    void SetNotesOnValue(bool on) { mOnOffValue = on ? 1 : 0; }
    bool GetNotesOnValue() const { return mOnOffValue != 0; }
    long MaxLength() const { return static_cast<long>(mMaxLength); }
    long MinLength() const { return static_cast<long>(mMinLength); }
    JobNoteFlag Flags() const { return mFlags; }

    bool IsAlpha() const { return Has(kJobNoteAlpha); }
    bool IsNumeric() const { return Has(kJobNoteNumeric); }
    bool IsDecimal() const { return Has(kJobNoteDecimal); }
    bool IsRequired() const { return Has(kJobNoteRequired); }
    bool Remember() const { return Has(kJobNoteRemembered); }
    bool IsPassword() const { return Has(kJobNotePassword); }
    bool AlwaysDisplay() const { return Has(kJobNoteAlwaysDisplay); }
    bool Resume() const { return Has(kJobNoteResume); }
    bool IsMember() const { return Has(kJobNoteMember); }
    bool IsOnOffSwitch() const { return Has(kJobNoteOnOffSwitch); }
    bool IsLengthReq() const { return Has(kJobNoteLengthReq); }
    bool IsSecPrint() const { return Has(kJobNoteSecPrint); }
    bool IsSpace() const { return Has(kJobNoteSpace); }
    bool IsNegative() const { return Has(kJobNoteNegative); }
    bool IsEncrypt() const { return Has(kJobNoteEncrypt); }
    bool IsMultiSpace() const { return Has(kJobNoteMultiSpace); }
    bool IsMultiComma() const { return Has(kJobNoteMultiComma); }
    bool IsLCD() const { return Has(kJobNoteLCD); }
    bool IsHyphen() const { return Has(kJobNoteHyphen); }
    bool IsTwoCharFields() const { return Has(kJobNoteTwoCharField); }
    bool IsNoComma() const { return Has(kJobNoteNoComma); }
    bool IsUTF8() const { return Has(kJobNoteUTF8); }
    bool IsAESEncrypt() const { return Has(kJobNoteAESEncrypt); }
    bool IsAnyText() const { return (mFlags & kJobNoteTextRestrictions) == 0; }

    // Modes 2 and 3 show every note; modes 0 and 1 the visible ones, with or
    // without a group.
    bool OkayToDisplay(_DISPLAY_OPTIONS_ const& options) const override;
    std::int32_t Save(Settings& settings, int const& id) override;
    void ResetToDefaultValue() override;
    long PostScript(unsigned char* out) override;
    std::int32_t Restore(Settings& settings, int id) override;
    cf::String const* CopyCurrentControlValueString() override;
    void SetCurrentControlWithCFString(cf::String const* value) override;
    // The value string encrypted under the job-note preset key; null when it
    // cannot be encrypted (the plain text is never given out).
    cf::String const* CopyPresetValueString() override;
    void SetPresetValueString(cf::String const* value) override;

    // The comment line that stands for the value when the PPD gives no
    // template; it becomes the rendered PostScript. Returns its length.
    long BuildPDLString(char const* value);

    // The output converter shared by every job note (null when none could be
    // made), and how many notes use it.
    static TextConverter* OutputConverter() { return sOutputConverter; }
    static long OutputConverterUseCount() { return sConverterUseCount; }

private:
    bool Has(JobNoteFlag bit) const { return (mFlags & bit) != 0; }
    void DiscardRendered();
    void SetRendered(char const* text, std::size_t length);
    static void AcquireConverter(CString const* language);
    static void ReleaseConverter();

    CString* mNotes = nullptr;
    std::int64_t mMaxLength = 0;
    std::int64_t mMinLength = 0;
    JobNoteFlag mFlags = 0;
    CString* mDefaultNotes = nullptr;
    std::int32_t mOnOffValue = 0;
    unsigned char* mRendered = nullptr;
    std::int64_t mRenderedLength = 0;

    static TextConverter* sOutputConverter;
    static long sConverterUseCount;
};
