// PPDXControl: flags, feature blocks, value injection, constraint reports and
// the records shared by every control.
#include "PPDX/PPDObjects/Controls/PPDXControl.h"

#include "PPDX/PPDObjects/Controls/ControlRecords.h"
#include "PPDX/UIConstraints/UIConstraints.h"
#include "core/Settings.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace {

// Keywords of colour-management and local settings that the panel draws
// itself; the parser refuses quick-access shortcuts for them.
constexpr std::array<std::string_view, 30> kInvalidKeywords = {
    "*KWTintGuard",
    "*KW_PROP_COLORMODE",
    "*KW_PROP_TG_PURE_BLACK",
    "*KW_PROP_TG_OVER_PRINT",
    "*KW_PROP_TG_RGB_SEPARATION",
    "*KW_PROP_TG_SOURCE_PROFILES",
    "*KW_PROP_TG_SIMULATION",
    "*KW_PROP_TG_SPOTCOLORS",
    "*KW_PROP_TG_OUTPUT_PROFILE",
    "*KW_PROP_TG_SIM_SPEED",
    "*KW_PROP_TG_COLOR_SMART",
    "*KW_PROP_TG_GAMMA",
    "*KW_PROP_TG_WHITEPOINT",
    "*KW_PROP_TG_PHOSPHORS",
    "*KW_PROP_TG_CRD",
    "*KW_PROP_TG_CRD_IMAGES",
    "*KW_PROP_TG_CRD_GRAPHICS",
    "*KW_PROP_TG_CRD_TEXT",
    "*KW_PROP_TG_CRD_IMAGES_HT",
    "*KW_PROP_TG_CRD_GRAPHICS_HT",
    "*KW_PROP_TG_CRD_TEXT_HT",
    "*KW_LOCAL_PROP_FIRSTPAGESOURCE",
    "*KW_LOCAL_PROP_FIRSTPAGEMEDIA",
    "*KW_LOCAL_PROP_BACKPAGESOURCE",
    "*KW_LOCAL_PROP_BACKPAGEMEDIA",
    "*KW_PROP_WATERMARK_FIRSTPAGEONLY",
    "*KW_PROP_WATERMARK_FOREGROUND",
    "*KW_PROP_WATERMARK_OUTLINE",
    "*KW_PROP_WATERMARK",
    "*KW_PROP_LOCAL_KWLANDSCAPE",
};

// The keyword and the option follow on the same line, separated by a space.
constexpr std::string_view kBeginFeature = "%%BeginFeature: ";
constexpr std::string_view kEndFeature = "%%EndFeature\n";

// Replaces every occurrence of what, left to right; replacements are not rescanned.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    // An empty pattern would match at every position, so the text is returned unchanged.
    if (what.empty())
        return;
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    // The search resumes after each match. For example, replacing "aa" with "b" in "aaa" gives
    // "ba".
    for (std::size_t at; (at = text.find(what, from)) != std::string::npos;
         from = at + what.size()) {
        result.append(text, from, at - from);
        result.append(with);
    }
    result.append(text, from, std::string::npos);
    text.swap(result);
}

} // namespace

PPDXControl::PPDXControl() = default;

PPDXControl::PPDXControl(char const* keyword, cf::String const* localName,
                         PointerList& controlFlags, unsigned char* psData, long psLength,
                         bool visible, UIConstraints* constraints)
    : PPDXElement(keyword, localName, visible), mPSData(psData),
      mPSDataLength(psData && psLength > 0 ? psLength : 0), mConstraints(constraints) {
    // The flag CStrings are taken over, and the caller's list is left empty.
    mControlFlags.Adopt(controlFlags);
}

PPDXControl::PPDXControl(Settings& settings, int id, UIConstraints* constraints)
    : PPDXElement(settings, id), mConstraints(constraints) {
    auto recordId = static_cast<std::uint32_t>(id);
    // When the record is missing, mOrder keeps the value it already had.
    ControlRecords::ReadValueIfPresent(settings, tagCNTL_Order, recordId, mOrder);
    mPSData = ControlRecords::ReadBuffer(settings, tagCNTL_PSData, recordId, mPSDataLength);

    std::int64_t flagsLength = 0;
    unsigned char* flags =
        ControlRecords::ReadBuffer(settings, tagCNTL_CntlFlags, recordId, flagsLength);
    // With no flags record the control has no flag words.
    if (!flags)
        return;
    // The record's bytes may themselves hold a NUL: the words end there.
    mControlFlags.AssignSaved(std::string_view(reinterpret_cast<char const*>(flags),
                                               static_cast<std::size_t>(flagsLength)));
    // AssignSaved copies the words, so the record's buffer can be freed here.
    std::free(flags);
}

PPDXControl::~PPDXControl() {
    std::free(mPSData);
}

char const* PPDXControl::FirstControlFlag() {
    return mControlFlags.First();
}

char const* PPDXControl::NextControlFlag() {
    return mControlFlags.Next();
}

bool PPDXControl::FindControlFlag(char const* flag) const {
    return mControlFlags.Contains(flag);
}

// Either flag word marks the control as hidden from the driver's own panel.
bool PPDXControl::IsNoVextaDriverUI() const {
    return FindControlFlag("NoVextaDriverUI") || FindControlFlag("DriverUserDisplayHidden");
}

bool PPDXControl::ValidKeyword(char const* keyword) {
    if (!keyword)
        return false;
    // The match is exact and case-sensitive: "*KW_PROP_WATERMARK" is refused, but
    // "*KW_PROP_WATERMARKS" is accepted.
    for (std::string_view invalid : kInvalidKeywords) {
        if (invalid == keyword)
            return false;
    }
    return true;
}

long PPDXControl::GeneratePSOutputData(unsigned char* out, unsigned char const* data, long length,
                                       char const* option, bool wrap) const {
    // A null keyword or option is written as empty text.
    std::string_view keyword = Keyword() ? Keyword() : "";
    std::string_view optionText = option ? option : "";
    bool hasData = data && length > 0;
    // With no data, the body is one newline byte.
    long middle = hasData ? length : 1;
    long total = middle;
    // For keyword "*Duplex", option "True" and 4 code bytes, the total is 4 + 16 + 7 + 1 + 4 + 1 +
    // 13 = 46.
    if (wrap)
        total += static_cast<long>(kBeginFeature.size() + keyword.size() + 1 + optionText.size() +
                                   1 + kEndFeature.size());
    // With out null, only the size is returned, so a buffer of that size can be made for a second
    // call.
    if (!out)
        return total;

    unsigned char* p = out;
    auto put = [&p](std::string_view s) {
        std::memcpy(p, s.data(), s.size());
        p += s.size();
    };
    if (wrap) {
        put(kBeginFeature);
        put(keyword);
        put(" ");
        put(optionText);
        put("\n");
    }
    if (hasData) {
        // The data is copied as it is, with no newline added after it.
        std::memcpy(p, data, static_cast<std::size_t>(length));
        p += length;
    } else {
        put("\n");
    }
    if (wrap)
        put(kEndFeature);
    // The count equals the bytes written. No NUL is added.
    return total;
}

long PPDXControl::Inject(char const* tag, unsigned char const* templ, long templateLength,
                         char const* value, unsigned char*& out) {
    out = nullptr;
    std::string_view valueText = value ? value : "";
    std::string work;
    if (templ && templateLength > 0)
        work.assign(reinterpret_cast<char const*>(templ), static_cast<std::size_t>(templateLength));

    std::string placeholder = "<";
    placeholder += tag ? tag : "";
    placeholder += ">";
    // A template beginning with "%%" is a comment line: its value is neither hex-encoded nor given
    // doubled backslashes.
    bool comment = work.size() >= 2 && work[0] == '%' && work[1] == '%';

    std::string replacement;
    // A non-empty job note value in a non-comment template becomes a PostScript hex string, so
    // "Hi" gives "<4869>".
    bool hex = !valueText.empty() && mType == CNTL_JOBNOTE && !comment;
    if (hex) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        replacement = "<";
        for (unsigned char byte : valueText) {
            replacement += kDigits[byte >> 4];
            replacement += kDigits[byte & 0x0F];
        }
        replacement += ">";
        // The flag is only ever set here, never cleared.
        mHexEncoded = true;
    } else {
        replacement.assign(valueText);
        // Backslashes are doubled so they stay literal inside a PostScript string: a\b becomes
        // a\\b.
        if (!comment)
            ReplaceAll(replacement, "\\", "\\\\");
    }

    // Every "<tag>" placeholder is replaced. A null tag gives the placeholder "<>".
    ReplaceAll(work, placeholder, replacement);
    if (hex)
        ReplaceAll(work, "(" + replacement + ")", replacement);

    // The text is Mac OS Roman throughout: one byte per character, every byte
    // mapped, so its Mac OS Roman bytes are the work bytes themselves.
    auto* result = static_cast<unsigned char*>(std::malloc(work.size() + 1));
    // On allocation failure, out stays null and 0 is returned. Otherwise the caller frees the
    // result with free.
    if (!result)
        return 0;
    std::memcpy(result, work.data(), work.size());
    // The buffer is NUL-terminated, but the returned length leaves the terminator out.
    result[work.size()] = '\0';
    out = result;
    return static_cast<long>(work.size());
}

void PPDXControl::UpdateKVCache(char const* key, char const* option) {
    // Nothing is reported without a constraint store, or when the key or option is null.
    if (mConstraints && key && option)
        mConstraints->UpdateKVCache(key, option);
}

void PPDXControl::UpdateKVCache(long keyId, long optionId) {
    if (mConstraints)
        mConstraints->UpdateKVCache(keyId, optionId);
}

std::int32_t PPDXControl::Save(Settings& settings, int const& id) {
    std::int32_t result = PPDXElement::Save(settings, id);
    if (result != 0)
        return result;
    auto recordId = static_cast<std::uint32_t>(id);
    // The order is always saved, even when it was never read from a record.
    if ((result = ControlRecords::AddValue(settings, tagCNTL_Order, recordId, mOrder)) != 0)
        return result;
    if (mPSData && mPSDataLength > 0 &&
        (result = ControlRecords::AddBytes(settings, tagCNTL_PSData, recordId, mPSData,
                                           static_cast<std::uint64_t>(mPSDataLength))) != 0)
        return result;
    // No flags record is written, and the Settings constructor then gives the control no words.
    if (mControlFlags.Count() == 0)
        return 0;
    std::string flags;
    // The words are saved in the "Dynamic|Setup|" form that AssignSaved reads back.
    mControlFlags.AppendSaved(flags);
    return ControlRecords::AddBytes(settings, tagCNTL_CntlFlags, recordId, flags.data(),
                                    flags.size());
}

long PPDXControl::PostScript(unsigned char* out) {
    // With no code, nothing is written and 0 is returned, even when a buffer is given.
    if (!mPSData || mPSDataLength <= 0)
        return 0;
    // The code is written unwrapped, exactly as stored, and a null out only asks for its size.
    return GeneratePSOutputData(out, mPSData, static_cast<long>(mPSDataLength), nullptr, false);
}

cf::String const* PPDXControl::CopyPresetValueString() {
    // A preset stores the same string as the current value, unless a subclass overrides this.
    return CopyCurrentControlValueString();
}

void PPDXControl::SetPresetValueString(cf::String const* value) {
    SetCurrentControlWithCFString(value);
}

bool PPDXControl::IsInstallableOption() const {
    // A plain control is never an installable option.
    return false;
}
