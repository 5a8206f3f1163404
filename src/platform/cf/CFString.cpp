// UTF-16 strings. UTF-8 is decoded and encoded here (strictly: no overlongs,
// no encoded surrogates); every other encoding goes through iconv.
#include "platform/cf/CFString.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace cf {

using platform::EncodingConverter;
namespace pf = platform;

namespace {

// U+FFFD, written in place of text that cannot be decoded or encoded.
constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A code point above 0xFFFF becomes a pair: U+1F600 minus 0x10000 is 0xF600, which gives 0xD800 +
// 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
void AppendCodePoint(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Decodes UTF-8; with `replace`, bad sequences become U+FFFD, else decoding fails.
bool DecodeUTF8(std::string_view in, std::u16string& out, bool replace) {
    // Each input byte yields at most one UTF-16 unit, so the byte count is enough room.
    out.reserve(out.size() + in.size());
    size_t i = 0;
    while (i < in.size()) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t need = 0;
        char32_t cp = 0;
        char32_t min = 0;
        // Lead bytes 0xC0 and 0xC1 can only start overlong forms, and 0xF5 and up go past
        // U+10FFFF; these, like a stray continuation byte, leave need at 0 and fail.
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
            cp = c & 0x1F;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            cp = c & 0x0F;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            cp = c & 0x07;
            min = 0x10000;
        }
        // The last continuation byte, at i + need, must lie inside the input.
        bool ok = need > 0 && i + need < in.size();
        size_t j = 1;
        for (; ok && j <= need; ++j) {
            unsigned char cc = static_cast<unsigned char>(in[i + j]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Rejects overlong forms (E0 80 80 decodes to 0, below min 0x800), values above U+10FFFF,
        // and encoded surrogates such as ED A0 80.
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (!ok) {
            if (!replace)
                return false;
            out.push_back(kReplacement);
            // After a failed continuation check, j points at the offending byte, so that byte is
            // read again as a lead: E2 82 41 gives U+FFFD then 'A'. A sequence cut off at the end
            // skips only its lead byte, and a range failure skips the whole sequence.
            i += std::max<size_t>(j, 1);
            continue;
        }
        AppendCodePoint(out, cp);
        i += need + 1;
    }
    return true;
}

void EncodeUTF8(std::u16string_view in, std::string& out) {
    out.reserve(out.size() + in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        char32_t cp = in[i];
        // A valid pair becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // U+1F600. A surrogate without its partner becomes U+FFFD.
        if (IsHighSurrogate(in[i]) && i + 1 < in.size() && IsLowSurrogate(in[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(in[i]) || IsLowSurrogate(in[i])) {
            cp = kReplacement;
        }
        pf::AppendUTF8(out, cp);
    }
}

// Encodings whose units are wider than one byte; for these, a loss byte must itself be converted
// before it can be written.
bool IsWideEncoding(TextEncoding encoding) {
    switch (encoding) {
    case pf::kTextEncodingUnicode:
    case pf::kTextEncodingUTF16BE:
    case pf::kTextEncodingUTF16LE:
    case pf::kTextEncodingUTF32:
    case pf::kTextEncodingUTF32BE:
    case pf::kTextEncodingUTF32LE:
        return true;
    default:
        return false;
    }
}

bool DecodeBytes(std::string_view bytes, TextEncoding encoding, std::u16string& out) {
    // UTF-8 is decoded strictly here: a single bad sequence makes the whole string fail.
    if (encoding == pf::kTextEncodingUTF8)
        return DecodeUTF8(bytes, out, false);
    // Latin-1 bytes are their own code points, and so is ASCII text in every
    // one-byte encoding: no converter is needed (opening one per string is slow).
    bool const latin1 = encoding == pf::kTextEncodingISOLatin1;
    if (latin1 || pf::IsSingleByteEncoding(encoding)) {
        bool const direct = latin1 || std::all_of(bytes.begin(), bytes.end(), [](char c) {
                                return static_cast<unsigned char>(c) < 0x80;
                            });
        if (direct) {
            // Where char is signed, assign alone would turn a byte above 0x7F into a sign-extended
            // unit (0xE9 into 0xFFE9), so the loop rewrites each unit from the unsigned byte.
            out.assign(bytes.begin(), bytes.end());
            for (size_t i = 0; i < bytes.size(); ++i)
                out[i] = static_cast<unsigned char>(bytes[i]);
            return true;
        }
    }
    std::string converted;
    if (!pf::ConvertText(bytes, encoding, pf::kTextEncodingUnicode, converted))
        return false;
    // The converter's output is copied byte for byte into the units, two bytes each, and an odd
    // trailing byte is dropped. Unlike DecodeUTF8, this replaces what out held before.
    out.resize(converted.size() / 2);
    std::copy(converted.begin(), converted.begin() + out.size() * 2,
              reinterpret_cast<char*>(out.data()));
    return true;
}

} // namespace

// Maps one unit to exactly one unit, so folding never changes length; Compare and Find rely on
// this to keep both strings aligned.
char16_t FoldCase(char16_t c) {
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    // Latin-1 capitals fold 0x20 up, except 0xD7 in the middle of the range, which is left as it
    // is.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;            // Latin-1
    if (c >= 0x100 && c <= 0x17F) { // Latin Extended-A
        if (c == 0x178)
            return 0xFF;
        // These units are returned unchanged, and 0x178 folds out of the block to 0xFF.
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        // Most pairs in this block put the capital on the even unit (0x100 folds to 0x101). In
        // 0x139–0x148 and 0x179–0x17E the capital is odd (0x139 folds to 0x13A). A lower-case unit
        // maps to itself.
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddUpper)
            return (c & 1) ? c + 1 : c;
        return (c & 1) ? c : c + 1;
    }
    // Capital Greek folds 0x20 up, with the unit 0x3A2 left alone.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 0x20; // Greek
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20; // Cyrillic
    // 0x400–0x40F fold 0x50 up, to 0x450–0x45F.
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    if (c >= 0xFF21 && c <= 0xFF3A)
        return c + 0x20; // full-width Latin
    return c;
}

const String* String::Create(std::string_view bytes, TextEncoding encoding) {
    std::u16string text;
    if (!DecodeBytes(bytes, encoding, text))
        return nullptr;
    return new String(std::move(text));
}

const String* String::CreateWithUTF8(std::string_view utf8) {
    std::u16string text;
    if (!DecodeUTF8(utf8, text, false))
        return nullptr;
    return new String(std::move(text));
}

const String* String::CreateWithCharacters(std::u16string_view characters) {
    return new String(std::u16string(characters));
}

const String* String::CreateCopy(const String& other) {
    return new String(other.mText);
}

const String* String::CreateSubstring(size_t start, size_t length) const {
    start = std::min(start, mText.size());
    // start is clipped here and substr clips length, so CreateSubstring(10, 5) on a 3-unit string
    // gives an empty string.
    return new String(mText.substr(start, length));
}

char16_t String::CharacterAtIndex(size_t index) const {
    // A 0 result cannot be told apart from a real NUL unit; check Length first.
    return index < mText.size() ? mText[index] : 0;
}

bool String::GetBytes(TextEncoding encoding, std::string& out, char lossByte) const {
    out.clear();
    // With lossByte 0, UTF-8 takes the converter path instead, so there a lone surrogate makes the
    // call fail.
    if (encoding == pf::kTextEncodingUTF8 && lossByte != 0) {
        EncodeUTF8(mText, out); // only lone surrogates are lost; they become U+FFFD
        return true;
    }
    EncodingConverter converter(pf::kTextEncodingUnicode, encoding);
    if (!converter.Valid())
        return false;

    // For byte encodings the substitute is lossByte itself. For wide encodings it is lossByte
    // converted as one UTF-16 unit, so '?' becomes the two or four bytes that encoding uses.
    std::string substitute(1, lossByte);
    if (lossByte != 0 && IsWideEncoding(encoding)) {
        char16_t unit = static_cast<unsigned char>(lossByte);
        std::string_view raw(reinterpret_cast<const char*>(&unit), 2);
        if (!pf::ConvertText(raw, pf::kTextEncodingUnicode, encoding, substitute))
            return false;
    }

    const char* in = reinterpret_cast<const char*>(mText.data());
    size_t inLeft = mText.size() * 2;
    // Starts at two bytes per unit plus slack; OutputFull grows the buffer as needed.
    std::string buffer(mText.size() * 2 + 16, '\0');
    size_t used = 0;
    bool flushing = false;
    // Runs Convert until Done, then Flush until it also reports Done. used is recomputed from
    // outLeft after each call, and outPtr is taken fresh each pass because a resize may move the
    // buffer.
    for (;;) {
        char* outPtr = buffer.data() + used;
        size_t outLeft = buffer.size() - used;
        auto result = flushing ? converter.Flush(outPtr, outLeft)
                               : converter.Convert(in, inLeft, outPtr, outLeft);
        used = buffer.size() - outLeft;
        switch (result) {
        case EncodingConverter::Result::OutputFull:
            // The input position and used survive the resize, so the same phase resumes with more
            // room.
            buffer.resize(buffer.size() * 2 + substitute.size());
            continue;
        case EncodingConverter::Result::InvalidInput:
        case EncodingConverter::Result::IncompleteInput: {
            // Without a loss byte, any character that cannot be converted fails the call with out
            // cleared. Fewer than two bytes left means there is no whole unit to skip.
            if (lossByte == 0 || inLeft < 2) {
                out.clear();
                return false;
            }
            // Skip the one character that cannot be written (a pair counts as one).
            size_t index = (mText.size() * 2 - inLeft) / 2;
            // The failing unit's index comes from the input bytes consumed so far, two per unit:
            // after 6 bytes it is unit 3.
            size_t skip = (IsHighSurrogate(mText[index]) && index + 1 < mText.size() &&
                           IsLowSurrogate(mText[index + 1]))
                              ? 2
                              : 1;
            in += skip * 2;
            inLeft -= skip * 2;
            // The buffer grows first when the substitute would not fit after used.
            if (buffer.size() - used < substitute.size())
                buffer.resize(buffer.size() * 2 + substitute.size());
            std::copy(substitute.begin(), substitute.end(), buffer.begin() + used);
            used += substitute.size();
            continue;
        }
        case EncodingConverter::Result::Done:
            break;
        }
        // The first Done starts the flush phase; the second one ends the loop.
        if (flushing)
            break;
        flushing = true;
    }
    buffer.resize(used);
    out = std::move(buffer);
    return true;
}

std::string String::ToUTF8() const {
    std::string out;
    EncodeUTF8(mText, out);
    return out;
}

int String::Compare(const String& other, bool caseInsensitive) const {
    // Compares unit by unit, so supplementary characters (stored as 0xD800–0xDFFF units) sort
    // before U+E000–U+FFFF. A string that is a prefix of the other sorts first: "ab" comes before
    // "abc".
    size_t n = std::min(mText.size(), other.mText.size());
    for (size_t i = 0; i < n; ++i) {
        char16_t a = mText[i];
        char16_t b = other.mText[i];
        if (caseInsensitive) {
            a = FoldCase(a);
            b = FoldCase(b);
        }
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (mText.size() == other.mText.size())
        return 0;
    return mText.size() < other.mText.size() ? -1 : 1;
}

bool String::EqualsUTF8(std::string_view utf8) const {
    std::u16string text;
    // Invalid UTF-8 never equals any string.
    return DecodeUTF8(utf8, text, false) && text == mText;
}

bool String::HasPrefix(const String& prefix) const {
    return mText.starts_with(prefix.mText);
}

bool String::HasSuffix(const String& suffix) const {
    return mText.ends_with(suffix.mText);
}

size_t String::Find(const String& needle, bool caseInsensitive, size_t from) const {
    if (!caseInsensitive)
        return mText.find(needle.mText, from);
    // Also rejects a start past the end; when from equals the length, only an empty needle passes.
    if (from > mText.size() || needle.mText.size() > mText.size() - from)
        return npos;
    auto equalFolded = [](char16_t a, char16_t b) { return FoldCase(a) == FoldCase(b); };
    auto it = std::search(mText.begin() + static_cast<std::ptrdiff_t>(from), mText.end(),
                          needle.mText.begin(), needle.mText.end(), equalFolded);
    // search returns its start for an empty needle, even when that start is the end, so an empty
    // needle gives from; only a non-empty needle at the end means no match. Searching "Hello" for
    // "LL" gives 2.
    return it == mText.end() && !needle.mText.empty() ? npos
                                                      : static_cast<size_t>(it - mText.begin());
}

bool String::IsEqual(const Object& other) const {
    const auto* string = dynamic_cast<const String*>(&other);
    // Compares exact units with no case folding; a MutableString with the same text is equal, and
    // Hash agrees because both hash mText.
    return string && string->mText == mText;
}

size_t String::Hash() const {
    return std::hash<std::u16string>{}(mText);
}

MutableString* MutableString::Create() {
    return new MutableString();
}

MutableString* MutableString::CreateMutableCopy(const String& other) {
    auto* copy = new MutableString();
    copy->mText = other.Characters();
    return copy;
}

void MutableString::Append(const String& other) {
    mText += other.Characters();
}

void MutableString::AppendUTF8(std::string_view utf8) {
    // Replacement mode cannot fail, so the result is not checked.
    DecodeUTF8(utf8, mText, true);
}

void MutableString::AppendCharacters(std::u16string_view characters) {
    mText += characters;
}

void MutableString::Insert(size_t index, const String& other) {
    // Copy first: `other` may be this string.
    std::u16string text = other.Characters();
    mText.insert(std::min(index, mText.size()), text);
}

void MutableString::Delete(size_t start, size_t length) {
    // A start at or past the end changes nothing, and erase clips length itself.
    if (start < mText.size())
        mText.erase(start, length);
}

void MutableString::Replace(size_t start, size_t length, const String& with) {
    std::u16string text = with.Characters();
    // start is clipped and replace clips length, so a start past the end appends with.
    start = std::min(start, mText.size());
    mText.replace(start, length, text);
}

void MutableString::SetText(std::u16string_view characters) {
    mText = characters;
}

size_t MutableString::ReplaceAll(const String& target, const String& with) {
    // An empty target would match at every position, so nothing is replaced.
    if (target.IsEmpty())
        return 0;
    std::u16string from = target.Characters();
    std::u16string to = with.Characters();
    size_t count = 0;
    // The search resumes after the inserted text, so that text is never scanned again: "aaa" with
    // "a" → "aa" matches at 0, 2 and 4, gives "aaaaaa" and returns 3.
    for (size_t pos = mText.find(from); pos != npos; pos = mText.find(from, pos + to.size())) {
        mText.replace(pos, from.size(), to);
        ++count;
    }
    return count;
}

} // namespace cf
