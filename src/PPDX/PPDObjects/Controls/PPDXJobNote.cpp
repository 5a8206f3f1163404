// PPDXJobNote: the text and its rendering, encrypted preset values, records,
// and the output converter all job notes share.
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"

#include "KWOUtils/CSSM/KWCFCrypto.h"
#include "KWOUtils/CString.h"
#include "KWOUtils/CryptoKeySettings.h"
#include "PPDX/PPDObjects/Controls/ControlRecords.h"
#include "core/Settings.h"
#include "core/SettingsUtils.h"
#include "core/TextConverter.h"
#include "platform/SystemFacts.h"
#include "platform/cf/CFString.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

// These two statics are shared by every job note. The first note to be constructed creates the
// converter, and the last one destroyed deletes it.
TextConverter* PPDXJobNote::sOutputConverter = nullptr;
long PPDXJobNote::sConverterUseCount = 0;

namespace {

// Colour-profile values travel in presets as they are: the controller's
// profile names are not secret, and other tools read them there.
bool IsProfileKeyword(char const* keyword) {
    // A null keyword is never a profile keyword. Otherwise it must equal one of the three profile
    // keywords exactly.
    if (!keyword)
        return false;
    for (char const* profile : {"*KWSimulation", "*KWOutProfile", "*KWRGBOverride"})
        if (std::strcmp(keyword, profile) == 0)
            return true;
    return false;
}

char const* TextOf(CString const* s) {
    // Yields the CString's buffer, or null for a null CString.
    return s ? static_cast<char const*>(*s) : nullptr;
}

// Gives either a copy with a usable buffer or null. A null text, a failed allocation and a copy
// left without a buffer all give null.
CString* NewText(char const* text) {
    if (!text)
        return nullptr;
    auto* copy = new (std::nothrow) CString(text);
    if (copy && static_cast<char const*>(*copy) == nullptr) {
        delete copy;
        return nullptr;
    }
    return copy;
}

} // namespace

// The default is a separate copy made before mNotes is taken over. Because SetNotes later edits
// mNotes in place, the default text never changes with it.
PPDXJobNote::PPDXJobNote(char const* keyword, cf::String const* localName,
                         PointerList& controlFlags, unsigned char* templ, long templateLength,
                         CString* notes, CString* language, bool visible, long maxLength,
                         JobNoteFlag const& flags, long minLength)
    : PPDXControl(keyword, localName, controlFlags, templ, templateLength, visible, nullptr),
      mNotes(notes), mMaxLength(maxLength), mMinLength(minLength), mFlags(flags),
      mDefaultNotes(NewText(TextOf(notes))) {
    mType = CNTL_JOBNOTE;
    // Each constructor acquires the converter exactly once, and the destructor releases it once.
    AcquireConverter(language);
}

PPDXJobNote::PPDXJobNote(Settings& settings, int id, CString* language)
    : PPDXControl(settings, id, nullptr) {
    mType = CNTL_JOBNOTE;
    auto recordId = static_cast<std::uint32_t>(id);
    // The text records come back as new CStrings owned by this note. The numeric fields are read
    // only when their records exist.
    mNotes = GetSettingsString(&settings, tagJN_NotesText, recordId);
    mDefaultNotes = GetSettingsString(&settings, tagJN_DefNotesText, recordId);
    ControlRecords::ReadValueIfPresent(settings, tagJN_MaxLength, recordId, mMaxLength);
    ControlRecords::ReadValueIfPresent(settings, tagJN_MinLength, recordId, mMinLength);
    ControlRecords::ReadValueIfPresent(settings, tagJN_NotesFlags, recordId, mFlags);
    ControlRecords::ReadValueIfPresent(settings, tagJN_OnOffNotes, recordId, mOnOffValue);
    AcquireConverter(language);
}

PPDXJobNote::~PPDXJobNote() {
    delete mNotes;
    delete mDefaultNotes;
    DiscardRendered();
    ReleaseConverter();
}

void PPDXJobNote::AcquireConverter(CString const* language) {
    // Only the first acquire, while the count is zero, builds the converter, and it uses that
    // note's language. The language of every later note is ignored. If allocation fails, the count
    // still rises and the converter stays null.
    if (sConverterUseCount++ > 0)
        return;
    uint32_t output = TextConverter::LanguageStringToEncoding(TextOf(language));
    sOutputConverter = new (std::nothrow) TextConverter(platform::SystemTextEncoding(), output);
}

void PPDXJobNote::ReleaseConverter() {
    // The zero test keeps extra releases from driving the count below zero. The converter is
    // deleted when the count falls from 1 to 0.
    if (sConverterUseCount <= 0 || --sConverterUseCount > 0)
        return;
    delete sOutputConverter;
    sOutputConverter = nullptr;
}

char const* PPDXJobNote::GetNotes() const {
    return TextOf(mNotes);
}

char const* PPDXJobNote::GetDefaultNotes() const {
    return TextOf(mDefaultNotes);
}

cf::String const* PPDXJobNote::CopyNotes() const {
    char const* text = GetNotes();
    // A note with no text gives an empty string rather than null.
    if (!text)
        return cf::String::CreateWithUTF8("");
    if (cf::String const* s = cf::String::Create(text, platform::SystemTextEncoding()))
        return s;
    // Bytes the system encoding rejects still have a Mac OS Roman character
    // each, so the text is not lost.
    return cf::String::Create(text, platform::kTextEncodingMacRoman);
}

void PPDXJobNote::DiscardRendered() {
    // The rendering comes either from SetRendered's malloc or from Inject, and is freed with free
    // in both cases.
    std::free(mRendered);
    mRendered = nullptr;
    mRenderedLength = 0;
}

void PPDXJobNote::SetRendered(char const* text, std::size_t length) {
    DiscardRendered();
    // The copy gets one extra byte for a terminating zero. If the allocation fails, the rendering
    // stays discarded, with null and length 0.
    auto* block = static_cast<unsigned char*>(std::malloc(length + 1));
    if (!block)
        return;
    std::memcpy(block, text, length);
    block[length] = '\0';
    mRendered = block;
    mRenderedLength = static_cast<std::int64_t>(length);
}

void PPDXJobNote::SetNotes(char const* notes) {
    DiscardRendered();
    // The first text creates the CString; later texts replace its buffer in place. If that first
    // allocation fails, mNotes stays null.
    if (!mNotes) {
        mNotes = new (std::nothrow) CString(notes);
        return;
    }
    mNotes->SetBuffer(notes);
}

void PPDXJobNote::SetUTF8Notes(cf::String const* value) {
    if (!value)
        return;
    // The rendered PostScript would otherwise go on carrying the old text.
    SetNotes(value->ToUTF8().c_str());
}

bool PPDXJobNote::OkayToDisplay(_DISPLAY_OPTIONS_ const& options) const {
    if (options == kDisplayDefault || options == kDisplayOrphans)
        return IsVisible();
    return true;
}

void PPDXJobNote::ResetToDefaultValue() {
    SetNotes(GetDefaultNotes());
}

cf::String const* PPDXJobNote::CopyCurrentControlValueString() {
    return CopyNotes();
}

void PPDXJobNote::SetCurrentControlWithCFString(cf::String const* value) {
    // The value is converted into a temporary CString, and SetNotes copies its bytes before it
    // goes.
    CString converted(value);
    SetNotes(converted);
}

cf::String const* PPDXJobNote::CopyPresetValueString() {
    // The Ref releases the plain copy once the encrypted string is made.
    cf::Ref<cf::String const> value(CopyCurrentControlValueString());
    return KWCFCreateEncryptedString(value.get(), sJNCryptoKey());
}

void PPDXJobNote::SetPresetValueString(cf::String const* value) {
    // Profile values are stored unencrypted, so they are applied without decryption. A null value
    // leaves the note unchanged.
    if (IsProfileKeyword(Keyword())) {
        if (value)
            SetCurrentControlWithCFString(value);
        return;
    }
    cf::Ref<cf::String const> plain(KWCFCreateDecryptedString(value, sJNCryptoKey()));
    // A value that does not decrypt (another key, a damaged preset) must not
    // wipe the note.
    if (plain)
        SetCurrentControlWithCFString(plain.get());
}

long PPDXJobNote::BuildPDLString(char const* value) {
    // A null value is treated as empty text.
    std::string_view text = value ? value : "";
    std::string line;
    char const* keyword = Keyword();
    auto is = [keyword](char const* name) { return keyword && std::strcmp(keyword, name) == 0; };
    // The Resume flag is tested before the Member flag, and both before the keyword. With neither
    // flag set, keyword "*Notes1" and value "abc" give "%%KWOCustom1: abc\n", which is 18 bytes. A
    // keyword that matches none of the names gives "%%EmptyOption\n\n" whatever the value is.
    if (Resume())
        line = "%%PersPassword: ";
    else if (IsMember())
        line = "%%DeptPassword: ";
    else if (is("*Notes1"))
        line = "%%KWOCustom1: ";
    else if (is("*Notes2"))
        line = "%%KWOCustom2: ";
    else if (is("*Instruc"))
        line = "%%KWOCustom3: ";
    if (line.empty()) {
        line = "%%EmptyOption\n\n";
    } else {
        line += text;
        line += '\n';
    }
    SetRendered(line.data(), line.size());
    // If SetRendered could not allocate, mRenderedLength is 0, so this returns 0.
    return static_cast<long>(mRenderedLength);
}

long PPDXJobNote::PostScript(unsigned char* out) {
    char const* text = GetNotes();
    // A note without text or without a keyword produces nothing.
    if (!text || !Keyword())
        return 0;
    std::string full(text);
    // The rendering is made once and reused until SetNotes, SetUTF8Notes, ResetToDefaultValue or
    // Restore discards it. A 600-byte note renders only its first kJobNoteRenderedValueLimit
    // bytes, while the whole text still goes to GeneratePSOutputData.
    if (!mRendered) {
        std::string value = full.substr(0, kJobNoteRenderedValueLimit);
        if (PSData() && PSDataLength() > 0) {
            unsigned char* rendered = nullptr;
            long length = Inject(Keyword(), PSData(), PSDataLength(), value.c_str(), rendered);
            mRendered = rendered;
            // The length is kept only when Inject returned a buffer, so a null rendering always
            // pairs with length 0.
            mRenderedLength = rendered ? length : 0;
        } else {
            BuildPDLString(value.c_str());
        }
    }
    return GeneratePSOutputData(out, mRendered, static_cast<long>(mRenderedLength), full.c_str(),
                                true);
}

std::int32_t PPDXJobNote::Save(Settings& settings, int const& id) {
    std::int32_t result = PPDXControl::Save(settings, id);
    if (result != 0)
        return result;
    auto recordId = static_cast<std::uint32_t>(id);
    if ((result = ControlRecords::AddMarker(settings, tagJobNote, recordId)) != 0)
        return result;
    // A null text or null default writes no record. Saving stops at the first nonzero status.
    if (char const* text = GetNotes();
        text && (result = ControlRecords::AddText(settings, tagJN_NotesText, recordId, text)) != 0)
        return result;
    if (char const* text = GetDefaultNotes();
        text &&
        (result = ControlRecords::AddText(settings, tagJN_DefNotesText, recordId, text)) != 0)
        return result;
    if ((result = ControlRecords::AddValue(settings, tagJN_MaxLength, recordId, mMaxLength)) != 0 ||
        (result = ControlRecords::AddValue(settings, tagJN_MinLength, recordId, mMinLength)) != 0 ||
        (result = ControlRecords::AddValue(settings, tagJN_NotesFlags, recordId, mFlags)) != 0)
        return result;
    return ControlRecords::AddValue(settings, tagJN_OnOffNotes, recordId, mOnOffValue);
}

std::int32_t PPDXJobNote::Restore(Settings& settings, int id) {
    delete mNotes;
    // Only the text is restored; the limits, flags and on/off value stay as they are. The method
    // always returns 0.
    mNotes = GetSettingsString(&settings, tagJN_NotesText, static_cast<std::uint32_t>(id));
    // A rendering of the old text must not outlive it.
    DiscardRendered();
    return 0;
}
