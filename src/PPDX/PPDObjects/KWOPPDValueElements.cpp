// KWOPPD value elements: integer and decimal ranges, job notes (after a group
// line and at the top level), special options and the custom page size.
#include "PPDX/PPDObjects/KWOPPD.h"

#include "PPDX/PPDObjects/Controls/NumberText.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXCustomPageSizeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXFloatRangeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "PPDX/PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXSpecialOption.h"
#include "PPDX/PPDObjects/Groups/PPDXGroups.h"
#include "PPDX/PPDObjects/PPDXErrors.h"
#include "PPDX/PPDObjects/PPDXGroup.h"
#include "PPDX/Utilities/PPDStream.h"
#include "platform/cf/CFString.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr char kJobNoteGroupKey[] = "FPKWNotes";
constexpr char kPaperSourceGroupKey[] = "FPPaperSource";
constexpr char kCustomPrintSizeKeyword[] = "*CustomPrintSize";
constexpr char kDefaultPrefix[] = "*%Default";
constexpr size_t kDefaultPrefixLength = sizeof kDefaultPrefix - 1;
constexpr char kMinLengthWord[] = "MinLength";
constexpr size_t kMinLengthWordLength = sizeof kMinLengthWord - 1;

// One job-note flag word: its bit and the lowest extension level that
// accepts it (0: every level).
struct JobNoteFlagWord {
    char const* word;
    JobNoteFlag bit;
    _EXTENSIONS_SUPPORT_ acceptedFrom;
};

constexpr JobNoteFlagWord jnFlags[] = {
    {"Alpha", kJobNoteAlpha, 0},
    {"Numeric", kJobNoteNumeric, 0},
    {"Decimal", kJobNoteDecimal, 0},
    {"Required", kJobNoteRequired, 0},
    {"Remembered", kJobNoteRemembered, 0},
    {"Password", kJobNotePassword, 0},
    {"AlwaysDisplay", kJobNoteAlwaysDisplay, 0},
    {"Resume", kJobNoteResume, 0},
    {"Member", kJobNoteMember, 0},
    {"OnOfSwitch", kJobNoteOnOffSwitch, 1},
    {"LengthReq", kJobNoteLengthReq, 1},
    {"SecPrint", kJobNoteSecPrint, 1},
    {"Command", kJobNoteCommand, 2},
    {"Space", kJobNoteSpace, 2},
    {"Negative", kJobNoteNegative, 2},
    {"Encrypt", kJobNoteEncrypt, 3},
    {"MultiSpace", kJobNoteMultiSpace, 3},
    {"MultiComma", kJobNoteMultiComma, 3},
    {"LCD", kJobNoteLCD, 3},
    {"Hyphen", kJobNoteHyphen, 3},
    {"TwoCharField", kJobNoteTwoCharField, 3},
    {"NoComma", kJobNoteNoComma, 3},
    {kMinLengthWord, kJobNoteMinLength, 3},
    {"UTF8", kJobNoteUTF8, 3},
    {"AESEncrypt", kJobNoteAESEncrypt, 3},
};

// -1, the initial level, accepts every word; so does any level from a word's own on.
bool AcceptedAtLevel(JobNoteFlagWord const& entry, _EXTENSIONS_SUPPORT_ level) {
    return level < 0 || level >= entry.acceptedFrom;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The minimum length written right after "MinLength": the value of one or
// two digits, 0 for none, -1 when the first character is not a digit, -3
// when the second is not, -2 for three characters or more.
long MinLengthDigits(char const* rest) {
    size_t n = std::strlen(rest);
    if (n == 0)
        return 0;
    if (!IsDigit(rest[0]))
        return -1;
    if (n == 1)
        return rest[0] - '0';
    if (n > 2)
        return -2;
    if (!IsDigit(rest[1]))
        return -3;
    return (rest[0] - '0') * 10 + (rest[1] - '0');
}

// The line that holds a job note's code: for the option *Notes1 a main
// keyword *%Notes1 (any two characters before the name without its "*").
bool IsJobNoteCodeKeyword(char const* keyword, char const* optionName) {
    if (std::strncmp(keyword, kDefaultPrefix, kDefaultPrefixLength) == 0)
        return false;
    return std::strlen(keyword) >= 2 && optionName[0] != '\0' &&
           std::strcmp(keyword + 2, optionName + 1) == 0;
}

bool IsDefaultKeyword(char const* keyword) {
    return std::strncmp(keyword, kDefaultPrefix, kDefaultPrefixLength) == 0;
}

// A copy of a block of code in a buffer of the C allocator; null for none.
unsigned char* CopyCode(unsigned char const* code, long length) {
    if (length <= 0)
        return nullptr;
    auto* copy = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length)));
    if (copy)
        std::memcpy(copy, code, static_cast<size_t>(length));
    return copy;
}

} // namespace

// What a range line gives, before its control is made.
struct KWOPPD::RangeLine {
    char name[kLineSizeLimit];
    char translation[kLineSizeLimit];
    char numbers[4][kLineSizeLimit];
    unsigned char code[kQuotesStringSizeLimit];
    long codeLength = 0;
};

// The common grammar of integer and decimal ranges:
// name/translation: (min;max;increment;default) "code".
// Returns an error, or sets complete when a control is to be made.
PPDXErrorObj* KWOPPD::ReadRangeLine(PPDStream& line, char const* optionName, RangeLine& range,
                                    bool& complete) {
    complete = false;
    if (!NextToken(line, range.name, kOptionKeywordDelimiters, true))
        return NewError(PPDErr_RangeParsing, range.name, false);
    if (std::strcmp(range.name, optionName) != 0)
        return NewError(PPDErr_RangeParsing, range.name, false);
    if (!NextToken(line, range.translation, kTranslationStringDelimiters, false))
        return nullptr;
    line.SkipWhiteSpace();
    char open;
    if (line.PeekChar() != '(' || !line.GetChar(open))
        return NewError(PPDErr_RangeParsing, range.name, false);
    for (char* number : range.numbers)
        if (!NextToken(line, number, kRangeStringDelimiters, true))
            return NewError(PPDErr_RangeParsing, range.name, false);
    range.codeLength = GetPostscriptString(line, range.code, sizeof range.code);
    if (range.codeLength <= 0) {
        range.codeLength = 0;
        AddError(NewError(PPDErr_NoPostscript, range.name, false));
    }
    complete = true;
    return nullptr;
}

PPDXErrorObj* KWOPPD::ParseRange(PPDStream& line, char const* optionName, PointerList& flags,
                                 PPDXGroup* group) {
    RangeLine range;
    bool complete = false;
    if (PPDXErrorObj* error = ReadRangeLine(line, optionName, range, complete); error || !complete)
        return error;
    if (!group && !ParseOrphans())
        return NewError(PPDErr_NoParent, range.name, false);

    unsigned char* code = CopyCode(range.code, range.codeLength);
    auto* control = new (std::nothrow) PPDXRangeControl(
        range.name, nullptr, flags, code, code ? range.codeLength : 0,
        NumberText::LeadingInt(range.numbers[0]), NumberText::LeadingInt(range.numbers[1]),
        NumberText::LeadingInt(range.numbers[2]), NumberText::LeadingInt(range.numbers[3]), true);
    if (!control) {
        std::free(code);
        return NewError(PPDErr_OutOfMemory, range.name, false);
    }
    NameLater(control, range.translation);
    SetupControl(group, control, true);
    return nullptr;
}

PPDXErrorObj* KWOPPD::ParseFloatRange(PPDStream& line, char const* optionName, PointerList& flags,
                                      PPDXGroup* group) {
    RangeLine range;
    bool complete = false;
    if (PPDXErrorObj* error = ReadRangeLine(line, optionName, range, complete); error || !complete)
        return error;
    if (!group && !ParseOrphans())
        return NewError(PPDErr_NoParent, range.name, false);

    unsigned char* code = CopyCode(range.code, range.codeLength);
    auto* control = new (std::nothrow) PPDXFloatRangeControl(
        range.name, nullptr, flags, code, code ? static_cast<double>(range.codeLength) : 0,
        NumberText::LeadingDouble(range.numbers[0]), NumberText::LeadingDouble(range.numbers[1]),
        NumberText::LeadingDouble(range.numbers[2]), NumberText::LeadingDouble(range.numbers[3]),
        true);
    if (!control) {
        std::free(code);
        return NewError(PPDErr_OutOfMemory, range.name, false);
    }
    NameLater(control, range.translation);
    SetupControl(group, control, true);
    return nullptr;
}

// What a job-note line gives, before its control is made.
struct KWOPPD::JobNoteLine {
    char name[kLineSizeLimit];
    char translation[kLineSizeLimit];
    long maxLength = 0;
    long minLength = 0;
    JobNoteFlag flags = 0;
    unsigned char code[kQuotesStringSizeLimit];
    long codeLength = 0;
    char defaultText[kLineSizeLimit];
    bool hasDefault = false;
};

// name/translation: maximum length|flag word|...
// The name has been read. Returns an error, or sets complete when a control
// is to be made. With digits, "MinLength" may carry the minimum length.
PPDXErrorObj* KWOPPD::ReadJobNoteValues(PPDStream& line, JobNoteLine& note, bool minLengthDigits,
                                        bool& complete) {
    complete = false;
    if (!NextToken(line, note.translation, kTranslationStringDelimiters, false))
        return nullptr;
    char word[kLineSizeLimit];
    if (!NextToken(line, word, kFlagKeywordDelimiters, true))
        return nullptr;
    note.maxLength = NumberText::LeadingInt(word);

    while (NextToken(line, word, kFlagKeywordDelimiters, true)) {
        for (JobNoteFlagWord const& entry : jnFlags) {
            bool matches = std::strcmp(word, entry.word) == 0;
            if (!matches && minLengthDigits && entry.bit == kJobNoteMinLength &&
                std::strncmp(word, kMinLengthWord, kMinLengthWordLength) == 0)
                matches = true;
            if (!matches)
                continue;
            if (!AcceptedAtLevel(entry, sExtensionsSupport))
                return NewError(PPDErr_UnsupportedJobNoteFlag, note.name, false);
            note.flags |= entry.bit;
            if (minLengthDigits && entry.bit == kJobNoteMinLength)
                note.minLength = MinLengthDigits(word + kMinLengthWordLength);
            break;
        }
    }
    complete = true;
    return nullptr;
}

PPDXErrorObj* KWOPPD::MakeJobNote(JobNoteLine& note, PointerList& flags, PPDXGroup* group) {
    CString* text = nullptr;
    if (note.hasDefault) {
        text = new (std::nothrow) CString(note.defaultText);
        if (!text)
            return NewError(PPDErr_OutOfMemory, note.name, false);
    }
    unsigned char* code = CopyCode(note.code, note.codeLength);
    auto* control = new (std::nothrow)
        PPDXJobNote(note.name, nullptr, flags, code, code ? note.codeLength : 0, text,
                    mLanguageEncoding, true, note.maxLength, note.flags, note.minLength);
    if (!control) {
        delete text;
        std::free(code);
        return NewError(PPDErr_OutOfMemory, note.name, false);
    }
    NameLater(control, note.translation);
    // Notes without a section of their own go to the notes group, if any.
    if (!group)
        group = mGroups->Find(kJobNoteGroupKey, true);
    SetupControl(group, control, false);
    return nullptr;
}

PPDXErrorObj* KWOPPD::ParseJobNote(PPDStream& line, char const* optionName, PointerList& flags,
                                   PPDXGroup* group) {
    JobNoteLine note;
    if (!NextToken(line, note.name, kOptionKeywordDelimiters, true))
        return NewError(PPDErr_JobNoteParsing, note.name, false);
    if (std::strcmp(note.name, optionName) != 0)
        return NewError(PPDErr_JobNoteParsing, note.name, false);
    bool complete = false;
    if (PPDXErrorObj* error = ReadJobNoteValues(line, note, true, complete); error || !complete)
        return error;

    // Exactly one more line belongs to the note: its code, its default, or
    // something else, which is lost.
    std::string_view next;
    if (ReadNextLine(next)) {
        PPDStream nextLine(next.data(), static_cast<int64_t>(next.size()));
        char keyword[kLineSizeLimit];
        if (NextToken(nextLine, keyword, kMainKeywordDelimiters, true)) {
            if (IsJobNoteCodeKeyword(keyword, note.name)) {
                note.codeLength = GetPostscriptString(nextLine, note.code, sizeof note.code);
            } else if (IsDefaultKeyword(keyword)) {
                note.hasDefault =
                    GetQuotedString(nextLine, note.defaultText, sizeof note.defaultText) != 0 &&
                    note.defaultText[0] != '\0';
            }
        }
    }
    return MakeJobNote(note, flags, group);
}

PPDXErrorObj* KWOPPD::ParseJobNote(PPDStream& line) {
    JobNoteLine note;
    if (!NextToken(line, note.name, kOptionKeywordDelimiters, true))
        return NewError(PPDErr_JobNoteParsing, nullptr, false);
    bool complete = false;
    if (PPDXErrorObj* error = ReadJobNoteValues(line, note, false, complete); error || !complete)
        return error;

    // The next line is only looked at; it is taken when it is the note's
    // code or default, and otherwise left to the driver.
    std::string_view next;
    if (ReadNextLine(next)) {
        PPDStream nextLine(next.data(), static_cast<int64_t>(next.size()));
        char keyword[kLineSizeLimit];
        bool const taken = NextToken(nextLine, keyword, kMainKeywordDelimiters, true) &&
                           (IsJobNoteCodeKeyword(keyword, note.name) || IsDefaultKeyword(keyword));
        if (!taken)
            PutBackLine();
        else if (IsJobNoteCodeKeyword(keyword, note.name))
            // A code value that does not close on this line reads on over
            // the following lines.
            note.codeLength = GetPostscriptString(nextLine, note.code, sizeof note.code);
        else
            // Written unquoted: the text runs to a bar, colon or quote.
            note.hasDefault = NextToken(nextLine, note.defaultText, kFlagKeywordDelimiters, true) &&
                              note.defaultText[0] != '\0';
    }
    PointerList noFlags;
    return MakeJobNote(note, noFlags, nullptr);
}

PPDXErrorObj* KWOPPD::ParseSpecialOption(PPDStream& line) {
    char name[kLineSizeLimit];
    char value[kLineSizeLimit];
    if (!NextToken(line, name, kSpecialOptionKeywordDelimiter, true) ||
        !NextToken(line, value, kEndofLineDelimiters, true))
        return nullptr;
    PointerList noFlags;
    auto* control =
        new (std::nothrow) PPDXSpecialOption(name, nullptr, noFlags, value, nullptr, 0, false);
    if (!control)
        return NewError(PPDErr_OutOfMemory, name, false);
    NameLater(control, name);
    SetupControl(nullptr, control, false);
    return nullptr;
}

PPDXControl* KWOPPD::FindCustomPrintSize() const {
    // Whatever the display options: the control may have no group, and a
    // second line must find the control the first one made.
    ScopedDisplayOptions all(kDisplayAll);
    return FindControl(kCustomPrintSizeKeyword);
}

PPDXErrorObj* KWOPPD::ParseCustomPageSize(PPDStream& line, char const*) {
    if (!FindCustomPrintSize()) {
        PointerList noFlags;
        auto* control =
            new (std::nothrow) PPDXCustomPageSizeControl(kCustomPrintSizeKeyword, noFlags);
        if (control)
            SetupControl(FindAndCreateParent(kPaperSourceGroupKey), control, false);
    }

    // parameter: order type minimum maximum; the colon leaves an empty token.
    bool width = false;
    bool height = false;
    char token[kLineSizeLimit];
    for (int i = 0; i < 4; ++i) {
        if (!NextToken(line, token, kMainKeywordDelimiters, false))
            continue;
        width = width || std::strcmp(token, "Width") == 0;
        height = height || std::strcmp(token, "Height") == 0;
    }
    auto* control = dynamic_cast<PPDXCustomPageSizeControl*>(FindCustomPrintSize());
    if (!control || (!width && !height))
        return nullptr;
    if (NextToken(line, token, kMainKeywordDelimiters, false)) {
        float const minimum = NumberText::LeadingFloat(token);
        width ? control->SetMinWidth(minimum) : control->SetMinHeight(minimum);
    }
    if (NextToken(line, token, kMainKeywordDelimiters, false)) {
        float const maximum = NumberText::LeadingFloat(token);
        width ? control->SetMaxWidth(maximum) : control->SetMaxHeight(maximum);
    }
    return nullptr;
}
