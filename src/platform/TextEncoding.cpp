// Encoding numbers mapped to iconv names. Mac Japanese has no iconv table of its
// own; CP932 (Shift-JIS with the vendor extensions) is the closest superset.
#include "platform/TextEncoding.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Picks the byte-order-specific name for the unmarked Unicode and UTF-32 cases, so iconv uses the
// host's own order.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Converters keep the handle as void*; this casts it back for the iconv calls.
iconv_t Handle(void* handle) {
    return static_cast<iconv_t>(handle);
}

} // namespace

// Null for any encoding not listed; IsKnownEncoding and EncodingConverter both rely on that to
// refuse it.
const char* IconvName(TextEncoding encoding) {
    switch (encoding) {
    case kTextEncodingMacRoman:
        return "MACINTOSH";
    case kTextEncodingMacJapanese:
        return "CP932";
    case kTextEncodingUnicode:
        return kLittleEndian ? "UTF-16LE" : "UTF-16BE";
    case kTextEncodingISOLatin1:
        return "ISO-8859-1";
    case kTextEncodingISOLatin2:
        return "ISO-8859-2";
    case kTextEncodingISOLatin5:
        return "ISO-8859-9";
    case kTextEncodingISOLatin9:
        return "ISO-8859-15";
    case kTextEncodingWindowsLatin1:
        return "CP1252";
    case kTextEncodingASCII:
        return "ASCII";
    case kTextEncodingGBK:
        return "GBK";
    case kTextEncodingShiftJIS:
        return "SHIFT_JIS";
    case kTextEncodingUTF8:
        return "UTF-8";
    case kTextEncodingUTF32:
        return kLittleEndian ? "UTF-32LE" : "UTF-32BE";
    case kTextEncodingUTF16BE:
        return "UTF-16BE";
    case kTextEncodingUTF16LE:
        return "UTF-16LE";
    case kTextEncodingUTF32BE:
        return "UTF-32BE";
    case kTextEncodingUTF32LE:
        return "UTF-32LE";
    default:
        return nullptr;
    }
}

bool IsKnownEncoding(TextEncoding encoding) {
    return IconvName(encoding) != nullptr;
}

// Multi-byte and Unicode encodings, including the CP932 used for Mac Japanese, answer false.
bool IsSingleByteEncoding(TextEncoding encoding) {
    switch (encoding) {
    case kTextEncodingMacRoman:
    case kTextEncodingISOLatin1:
    case kTextEncodingISOLatin2:
    case kTextEncodingISOLatin5:
    case kTextEncodingISOLatin9:
    case kTextEncodingWindowsLatin1:
    case kTextEncodingASCII:
        return true;
    default:
        return false;
    }
}

// Unicode forms fold to kTextEncodingUnicode, Western single-byte sets to Mac Roman and Shift-JIS
// to Mac Japanese; for example, kTextEncodingWindowsLatin1 gives kTextEncodingMacRoman.
TextEncoding MostCompatibleMacStringEncoding(TextEncoding encoding) {
    switch (encoding) {
    case kTextEncodingUnicode:
    case kTextEncodingUTF8:
    case kTextEncodingUTF32:
    case kTextEncodingUTF16BE:
    case kTextEncodingUTF16LE:
    case kTextEncodingUTF32BE:
    case kTextEncodingUTF32LE:
        return kTextEncodingUnicode;
    case kTextEncodingISOLatin1:
    case kTextEncodingISOLatin9:
    case kTextEncodingWindowsLatin1:
    case kTextEncodingASCII:
        return kTextEncodingMacRoman;
    case kTextEncodingShiftJIS:
        return kTextEncodingMacJapanese;
    default:
        // Mac script encodings are the values below 0x100.
        return encoding < 0x100 ? encoding : kTextEncodingUnknown;
    }
}

namespace {

// iconv_open loads and looks up conversion tables each time; a panel open
// converts hundreds of texts through a handful of pairs. Released handles,
// back in their initial state, wait here per thread for the next converter
// of the same pair.
class IdleConverters {
public:
    // Per-thread cap: Give refuses a seventeenth idle handle, and the caller closes it.
    static constexpr std::size_t kMaxIdle = 16;

    // sGone is set before closing so that Take and Give, if called later during this thread's
    // teardown, stop using the destroyed pool.
    ~IdleConverters() {
        sGone = true;
        for (const Entry& entry : mEntries)
            iconv_close(Handle(entry.handle));
    }

    static void* Take(TextEncoding from, TextEncoding to) {
        if (sGone)
            return nullptr;
        auto& entries = Instance().mEntries;
        // Searched newest first; std::next(it).base() is the forward iterator for the same
        // element, which erase needs.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->from == from && it->to == to) {
                void* handle = it->handle;
                entries.erase(std::next(it).base());
                return handle;
            }
        return nullptr;
    }

    // False when the handle is not kept; the caller closes it then.
    static bool Give(TextEncoding from, TextEncoding to, void* handle) {
        if (sGone)
            return false;
        auto& entries = Instance().mEntries;
        if (entries.size() >= kMaxIdle)
            return false;
        // A null-input iconv call returns the handle to its initial shift state, so the next taker
        // starts clean.
        iconv(Handle(handle), nullptr, nullptr, nullptr, nullptr);
        entries.push_back({from, to, handle});
        return true;
    }

private:
    struct Entry {
        TextEncoding from, to;
        void* handle;
    };
    static IdleConverters& Instance() {
        thread_local IdleConverters idle;
        return idle;
    }
    static thread_local bool sGone;
    std::vector<Entry> mEntries;
};

// One flag per thread, matching the per-thread pool it guards.
thread_local bool IdleConverters::sGone = false;

} // namespace

EncodingConverter::EncodingConverter(TextEncoding from, TextEncoding to) : mFrom(from), mTo(to) {
    const char* fromName = IconvName(from);
    const char* toName = IconvName(to);
    // Unknown encodings return before any handle is taken from the pool or opened.
    if (!fromName || !toName)
        return;
    if ((mHandle = IdleConverters::Take(from, to)))
        return;
    // iconv_open takes the target first; failure is the value (iconv_t)-1, not null.
    iconv_t handle = iconv_open(toName, fromName);
    if (handle != reinterpret_cast<iconv_t>(-1))
        mHandle = handle;
}

EncodingConverter::~EncodingConverter() {
    // The handle goes back to this thread's pool when there is room; otherwise it is closed.
    if (mHandle && !IdleConverters::Give(mFrom, mTo, mHandle))
        iconv_close(Handle(mHandle));
}

// The source's handle is nulled so its destructor neither pools nor closes it.
EncodingConverter::EncodingConverter(EncodingConverter&& other) noexcept
    : mHandle(std::exchange(other.mHandle, nullptr)), mFrom(other.mFrom), mTo(other.mTo) {}

EncodingConverter& EncodingConverter::operator=(EncodingConverter&& other) noexcept {
    if (this != &other) {
        // The old handle is released as the destructor would release it, before the other's is
        // taken.
        if (mHandle && !IdleConverters::Give(mFrom, mTo, mHandle))
            iconv_close(Handle(mHandle));
        mHandle = std::exchange(other.mHandle, nullptr);
        mFrom = other.mFrom;
        mTo = other.mTo;
    }
    return *this;
}

namespace {

// A result other than -1 counts irreversible conversions and still means Done; E2BIG means the
// output space ran out, EINVAL a sequence cut off at the end of the input, and anything else, such
// as EILSEQ, bad input.
EncodingConverter::Result FromErrno(size_t rc) {
    if (rc != static_cast<size_t>(-1))
        return EncodingConverter::Result::Done;
    switch (errno) {
    case E2BIG:
        return EncodingConverter::Result::OutputFull;
    case EINVAL:
        return EncodingConverter::Result::IncompleteInput;
    default:
        return EncodingConverter::Result::InvalidInput;
    }
}

} // namespace

// All four arguments advance by what iconv consumed and wrote, so after OutputFull the caller can
// give more room and call again with the same variables.
EncodingConverter::Result EncodingConverter::Convert(const char*& in, size_t& inLeft, char*& out,
                                                     size_t& outLeft) {
    if (!mHandle)
        return Result::InvalidInput;
    // Empty input returns Done without calling iconv, so the shift state is left as it was.
    if (inLeft == 0)
        return Result::Done;
    // iconv never writes through its input pointer; its prototype is just old.
    char* inPtr = const_cast<char*>(in);
    size_t rc = iconv(Handle(mHandle), &inPtr, &inLeft, &out, &outLeft);
    in = inPtr;
    return FromErrno(rc);
}

EncodingConverter::Result EncodingConverter::Flush(char*& out, size_t& outLeft) {
    if (!mHandle)
        return Result::InvalidInput;
    // Null input asks iconv to write any sequence that brings the output back to its initial
    // state.
    return FromErrno(iconv(Handle(mHandle), nullptr, nullptr, &out, &outLeft));
}

void EncodingConverter::Reset() {
    // All-null arguments reset the conversion state without writing anything.
    if (mHandle)
        iconv(Handle(mHandle), nullptr, nullptr, nullptr, nullptr);
}

bool ConvertText(std::string_view in, TextEncoding from, TextEncoding to, std::string& out) {
    out.clear();
    EncodingConverter converter(from, to);
    if (!converter.Valid())
        return false;
    // Starts at twice the input plus 16 bytes, for example 36 for 10 input bytes; each OutputFull
    // doubles it, and used keeps what was already written.
    std::string buffer(in.size() * 2 + 16, '\0');
    const char* inPtr = in.data();
    size_t inLeft = in.size();
    size_t used = 0;
    for (bool flushing = false;;) {
        char* outPtr = buffer.data() + used;
        size_t outLeft = buffer.size() - used;
        auto result = flushing ? converter.Flush(outPtr, outLeft)
                               : converter.Convert(inPtr, inLeft, outPtr, outLeft);
        // Recomputed from outLeft on each pass so the next call resumes right after the bytes
        // already written.
        used = buffer.size() - outLeft;
        if (result == EncodingConverter::Result::OutputFull) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // Incomplete or invalid input fails the whole conversion and leaves out empty.
        if (result != EncodingConverter::Result::Done)
            return false;
        if (flushing)
            break;
        // Once the input is used up, one Flush pass runs before finishing.
        flushing = true;
    }
    buffer.resize(used);
    out = std::move(buffer);
    return true;
}

// Example: U+00E9 gives 0xC3 0xA9 (0xE9 >> 6 = 3, 0xE9 & 0x3F = 0x29), and U+20AC gives 0xE2 0x82
// 0xAC.
void AppendUTF8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace platform
