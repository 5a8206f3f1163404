// Block ↔ list conversions, the byte-order-mark and server-preset rules.
#include "printercomm/SDMConversions.h"

#include "platform/Log.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

namespace {

// The mark travels as these three bytes in module text and as the six letters of kMarkLetters in
// block fields; the conversions below swap one form for the other.
constexpr std::string_view kMark = "\xEF\xBB\xBF";
constexpr std::string_view kMarkLetters = "EFBBBF";
constexpr std::string_view kPresetNameKey = "PresetName";
constexpr wchar_t kReplacementCharacter = 0xFFFD;

// One pair of converters per thread: opening iconv for each of thousands of
// entries would cost more than the conversions themselves.
class WideCodec {
public:
    // Thread-local, so each thread converts with its own converter state and calls from several
    // threads never share a half-finished conversion.
    static WideCodec& Get() {
        thread_local WideCodec codec;
        return codec;
    }

    // Converts as much as it can per call; when the converter stops on a byte it cannot decode,
    // that byte becomes one replacement character and conversion resumes after it, so three bytes
    // with an invalid middle one give three characters.
    void ToWide(std::string_view in, std::wstring& out) {
        // Never more characters than bytes, a replaced byte included.
        out.resize(in.size());
        char* base = reinterpret_cast<char*>(out.data());
        char* outPtr = base;
        size_t room = out.size() * sizeof(wchar_t);
        const char* inPtr = in.data();
        size_t inLeft = in.size();
        while (inLeft > 0) {
            auto result = mToWide.Convert(inPtr, inLeft, outPtr, room);
            if (result == Result::Done || result == Result::OutputFull || room < sizeof(wchar_t))
                break;
            // The offending byte stands for one replacement character.
            mToWide.Reset();
            std::memcpy(outPtr, &kReplacementCharacter, sizeof(wchar_t));
            outPtr += sizeof(wchar_t);
            room -= sizeof(wchar_t);
            ++inPtr;
            --inLeft;
        }
        out.resize(static_cast<size_t>(outPtr - base) / sizeof(wchar_t));
    }

    // Same scheme in the other direction: a rejected character becomes the three-byte replacement
    // and one wide character of input is skipped.
    void ToUTF8(std::wstring_view in, std::string& out) {
        // At most four bytes per character; a replacement takes three.
        out.resize(in.size() * 4);
        char* outPtr = out.data();
        size_t room = out.size();
        const char* inPtr = reinterpret_cast<const char*>(in.data());
        size_t inLeft = in.size() * sizeof(wchar_t);
        while (inLeft > 0) {
            auto result = mToUTF8.Convert(inPtr, inLeft, outPtr, room);
            if (result == Result::Done || result == Result::OutputFull || room < 3)
                break;
            mToUTF8.Reset();
            std::memcpy(outPtr, "\xEF\xBF\xBD", 3);
            outPtr += 3;
            room -= 3;
            size_t skip = std::min(inLeft, sizeof(wchar_t));
            inPtr += skip;
            inLeft -= skip;
        }
        out.resize(static_cast<size_t>(outPtr - out.data()));
    }

private:
    using Result = platform::EncodingConverter::Result;
    platform::EncodingConverter mToWide{platform::kTextEncodingUTF8, platform::kTextEncodingUTF32};
    platform::EncodingConverter mToUTF8{platform::kTextEncodingUTF32, platform::kTextEncodingUTF8};
};

// Replaces occurrences left to right without rescanning inserted text: "aXbX" with X replaced by
// YY gives "aYYbYY". An empty `find` leaves the text as it is.
void ReplaceAll(std::string& text, std::string_view find, std::string_view replacement) {
    if (find.empty())
        return;
    std::string result;
    size_t from = 0;
    for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, from)) {
        result.append(text, from, at - from);
        result.append(replacement);
        from = at + find.size();
    }
    // With a non-empty `find`, from stays 0 only when nothing matched; the text is then left
    // untouched.
    if (from == 0)
        return;
    result.append(text, from);
    text = std::move(result);
}

// A malloc'd, terminated copy (the module gets C-allocated lists).
wchar_t* MallocWide(const std::wstring& text) {
    auto* copy = static_cast<wchar_t*>(std::malloc((text.size() + 1) * sizeof(wchar_t)));
    if (copy) {
        std::wmemcpy(copy, text.data(), text.size());
        copy[text.size()] = L'\0';
    }
    return copy;
}

std::wstring_view WideOrEmpty(const wchar_t* text) {
    return text ? std::wstring_view(text) : std::wstring_view();
}

// Snapshot entries by key, for the "settings changed since the module
// returned them" test: each block entry is compared with every snapshot entry
// of the same key.
using SnapshotIndex = std::unordered_multimap<std::string_view, std::string_view>;

// The views point into sharedListCopyFromJP, so the index is valid only while that copy is not
// rewritten.
SnapshotIndex IndexSnapshot() {
    SnapshotIndex index;
    size_t count = SharedListStoredEntryCount(sharedListCopyFromJP);
    index.reserve(count);
    for (size_t i = 0; i < count; ++i)
        index.emplace(SharedListFieldText(sharedListCopyFromJP.keys[i]),
                      SharedListFieldText(sharedListCopyFromJP.values[i]));
    return index;
}

// True when some snapshot entry with this key holds another value; a key absent from the snapshot
// counts as unchanged.
bool DiffersFromSnapshot(const SnapshotIndex& index, std::string_view key, std::string_view value) {
    auto [first, last] = index.equal_range(key);
    return std::any_of(first, last, [&](const auto& entry) { return entry.second != value; });
}

} // namespace

std::wstring SDMWideFromUTF8(std::string_view text) {
    std::wstring out;
    WideCodec::Get().ToWide(text, out);
    return out;
}

std::string SDMUTF8FromWide(std::wstring_view text) {
    std::string out;
    WideCodec::Get().ToUTF8(text, out);
    return out;
}

// Builds a calloc'd list of malloc'd wide strings from the block's fields; on success the caller
// owns it, and on any failure *outList stays empty and everything allocated here is freed.
int Create_SDMList_From_SharedMemoryList(SDMKeyValueList* outList, const SharedMemoryList* block,
                                         SDMListPeer peer) {
    bool compare = false;
    // A module call consumes both flags before any argument check, so the preset comparison runs
    // at most once per list the module returned, even when this call fails.
    if (peer == SDMListPeer::Module) {
        compare = gotSharedListFromJP && gotServerPresetFromJP;
        gotSharedListFromJP = false;
        gotServerPresetFromJP = false;
    }
    if (!outList || !block)
        return kSDMConversionBadArgument;
    *outList = SDMKeyValueList{0, nullptr};

    // Entries come from both counts: entryCount 5 and extraEntryCount 3 read 8 slots. The sum is
    // clamped to the block's capacity, and a zero or negative sum returns 0 with an empty list.
    long total =
        SharedListFieldNumber(block->entryCount) + SharedListFieldNumber(block->extraEntryCount);
    auto count = static_cast<size_t>(std::clamp<long>(total, 0, kSharedListMaxEntries));
    if (count == 0)
        return 0;
    SDMKeyValueList list{count, static_cast<SDMKeyValue*>(std::calloc(count, sizeof(SDMKeyValue)))};
    if (!list.pairs)
        return kSDMConversionNoMemory;

    try {
        // Built only when comparing, as it walks every snapshot entry.
        SnapshotIndex snapshot = compare ? IndexSnapshot() : SnapshotIndex();
        bool changed = false;
        // count doubles as the not-found value for the index of the first PresetName entry.
        size_t presetIndex = count;
        WideCodec& codec = WideCodec::Get();
        std::wstring wide;
        std::string value;
        for (size_t i = 0; i < count; ++i) {
            std::string_view key = SharedListFieldText(block->keys[i]);
            std::string_view stored = SharedListFieldText(block->values[i]);
            if (compare) {
                if (presetIndex == count && key == kPresetNameKey)
                    presetIndex = i;
                if (!changed)
                    changed = DiffersFromSnapshot(snapshot, key, stored);
            }
            codec.ToWide(key, wide);
            list.pairs[i].key = MallocWide(wide);

            value.assign(stored);
            // Only a value that begins with the letter form is rewritten, but then every
            // occurrence of the letters in it becomes the mark bytes.
            if (value.starts_with(kMarkLetters))
                ReplaceAll(value, kMarkLetters, kMark);
            codec.ToWide(value, wide);
            list.pairs[i].value = MallocWide(wide);
            if (!list.pairs[i].key || !list.pairs[i].value) {
                FreeSDMList(&list);
                return kSDMConversionNoMemory;
            }
        }
        // A preset's name stands for its settings; once they were changed the
        // name would claim settings the job no longer has.
        if (changed && presetIndex != count)
            list.pairs[presetIndex].value[0] = L'\0';
    } catch (const std::bad_alloc&) {
        // String growth can throw; the partly built list is freed so nothing leaks.
        FreeSDMList(&list);
        return kSDMConversionNoMemory;
    }
    *outList = list;
    return 0;
}

// Writes at most kSharedListMaxEntries pairs into the block's slots, a null pair text as empty.
// With a module peer the written block also becomes the snapshot the next module-side read
// compares against.
int Create_SharedMemoryList_From_SDMList(SharedMemoryList* block, const SDMKeyValueList* list,
                                         SDMListPeer peer) {
    const bool fromModule = peer == SDMListPeer::Module;
    if (!block || !list || (list->count > 0 && !list->pairs))
        return kSDMConversionBadArgument;
    try {
        // entryCount records the list's full count, capped only at LONG_MAX, even when fewer slots
        // are written; the reading side clamps it to capacity again.
        SetSharedListFieldNumber(block->entryCount,
                                 static_cast<long>(std::min<uint64_t>(list->count, LONG_MAX)));
        auto count = static_cast<size_t>(std::min<uint64_t>(list->count, kSharedListMaxEntries));
        WideCodec& codec = WideCodec::Get();
        std::string text;
        for (size_t i = 0; i < count; ++i) {
            const SDMKeyValue& pair = list->pairs[i];
            codec.ToUTF8(WideOrEmpty(pair.value), text);
            // Marked first so a value that fills its slot is cut after the
            // letters, never in the middle of a mark.
            if (text.starts_with(kMark))
                ReplaceAll(text, kMark, kMarkLetters);
            // Taken before `text` is reused for the key.
            bool presetValue = !text.empty();
            SetSharedListFieldText(block->values[i], text);

            codec.ToUTF8(WideOrEmpty(pair.key), text);
            SetSharedListFieldText(block->keys[i], text);
            // Only a non-empty PresetName from the module marks a server preset, which arms the
            // comparison in the reverse conversion.
            if (fromModule && presetValue && text == kPresetNameKey)
                gotServerPresetFromJP = true;
        }
    } catch (const std::bad_alloc&) {
        return kSDMConversionNoMemory;
    }
    // A set reset flag is cleared together with the extra count, so the next read of this block
    // takes only entryCount entries.
    if (SharedListFieldNumber(block->resetFlag) != 0) {
        SetSharedListFieldText(block->resetFlag, "0");
        SetSharedListFieldText(block->extraEntryCount, "0");
    }
    if (!fromModule)
        return 0;
    // Copying a block onto itself is skipped, as memcpy needs non-overlapping memory.
    if (block != &sharedListCopyFromJP)
        std::memcpy(&sharedListCopyFromJP, block, sizeof(SharedMemoryList));
    gotSharedListFromJP = true;
    return 0;
}

// Returns the number of watermarks made rather than a status, and 0 both for none and for every
// failure, with *outList left empty whenever it is given.
int Create_SDMWatermarkList_From_SharedMemoryList(SDMKeyValueList* outList,
                                                  const SharedMemoryList* block) {
    if (!outList)
        return 0;
    *outList = SDMKeyValueList{0, nullptr};
    if (!block)
        return 0;
    size_t count = SharedListStoredWatermarkCount(*block);
    if (count == 0)
        return 0;
    SDMKeyValueList list{count, static_cast<SDMKeyValue*>(std::calloc(count, sizeof(SDMKeyValue)))};
    if (!list.pairs)
        return 0;
    try {
        for (size_t i = 0; i < count; ++i) {
            list.pairs[i].key =
                MallocWide(SDMWideFromUTF8(SharedListFieldText(block->watermarkIndexes[i])));
            list.pairs[i].value =
                MallocWide(SDMWideFromUTF8(SharedListFieldText(block->watermarkTexts[i])));
            if (!list.pairs[i].key || !list.pairs[i].value) {
                FreeSDMList(&list);
                return 0;
            }
        }
    } catch (const std::bad_alloc&) {
        FreeSDMList(&list);
        return 0;
    }
    *outList = list;
    return static_cast<int>(count);
}

// Only the texts are written, from the pair values; keys are ignored. The count is capped at
// kSharedListMaxWatermarks and stored only after every text was written.
int Create_SharedMemoryWatermarkList_From_SDMList(SharedMemoryList* block,
                                                  const SDMKeyValueList* list) {
    if (!block || !list || (list->count > 0 && !list->pairs))
        return kSDMConversionBadArgument;
    auto count = static_cast<size_t>(std::min<uint64_t>(list->count, kSharedListMaxWatermarks));
    try {
        for (size_t i = 0; i < count; ++i)
            SetSharedListFieldText(block->watermarkTexts[i],
                                   SDMUTF8FromWide(WideOrEmpty(list->pairs[i].value)));
    } catch (const std::bad_alloc&) {
        return kSDMConversionNoMemory;
    }
    SetSharedListFieldNumber(block->watermarkCount, static_cast<long>(count));
    return 0;
}

// Returns a malloc'd copy of `text` with every `find` replaced, which the caller releases with
// free; null with a log line when an argument is null or memory runs out.
char* __replace(const char* text, const char* find, const char* replacement) {
    if (!text || !find || !replacement) {
        platform::Log("Not enough arguments");
        return nullptr;
    }
    try {
        std::string result(text);
        ReplaceAll(result, find, replacement);
        auto* copy = static_cast<char*>(std::malloc(result.size() + 1));
        if (copy) {
            std::memcpy(copy, result.c_str(), result.size() + 1);
            return copy;
        }
    } catch (const std::bad_alloc&) {
    }
    platform::Log("Insufficient memory available");
    return nullptr;
}
