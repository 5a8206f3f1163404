// Exchange block allocation, globals and field access.
#include "printercomm/SharedMemoryList.h"

#include "platform/ZeroedPages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

SharedMemoryList* sSharedList = nullptr;
SharedMemoryList sharedListCopyFromJP;
bool gotSharedListFromJP = false;
bool gotServerPresetFromJP = false;

SharedMemoryList* NewSharedMemoryList() {
    // Most of the 2.3 MB is never written in a dialog's life.
    return static_cast<SharedMemoryList*>(platform::AllocateZeroedPages(sizeof(SharedMemoryList)));
}

void DeleteSharedMemoryList(SharedMemoryList* block) {
    platform::FreeZeroedPages(block, sizeof(SharedMemoryList));
}

std::string_view SharedListFieldText(const char* field, size_t width) {
    if (!field)
        return {};
    return {field, strnlen(field, width)};
}

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

bool SetSharedListFieldText(char* field, size_t width, std::string_view text) {
    if (!field || width == 0)
        return text.empty();
    size_t length = text.size();
    bool cut = false;
    if (length > width - 1) {
        cut = true;
        length = width - 1;
        // Step back over the continuation bytes of the character that does not
        // fit whole (at most three in UTF-8; more means the text is not UTF-8
        // and a plain cut is as good as any).
        size_t back = 0;
        while (length > 0 && back < 3 && IsContinuationByte(text[length])) {
            --length;
            ++back;
        }
        if (IsContinuationByte(text[length]))
            length = width - 1;
    }
    std::memcpy(field, text.data(), length);
    std::memset(field + length, 0, width - length);
    return !cut;
}

long SharedListFieldNumber(const char* field, size_t width) {
    std::string_view text = SharedListFieldText(field, width);
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long value = 0;
    // Fields are at most 31 digits wide; keep to 18 so the sum cannot overflow.
    for (size_t digits = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
        if (digits < 18)
            value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

void SetSharedListFieldNumber(char* field, size_t width, long value) {
    if (!field || width == 0)
        return;
    size_t digits = std::min<size_t>(width - 1, 18);
    long largest = 0;
    for (size_t i = 0; i < digits; ++i)
        largest = largest * 10 + 9;
    long smallest = -(largest / 10); // one place goes to the sign
    value = std::clamp(value, smallest, largest);
    char text[24];
    int length = std::snprintf(text, sizeof text, "%ld", value);
    SetSharedListFieldText(field, width, std::string_view(text, static_cast<size_t>(length)));
}

size_t SharedListStoredEntryCount(const SharedMemoryList& block) {
    long count = SharedListFieldNumber(block.entryCount);
    return static_cast<size_t>(std::clamp<long>(count, 0, kSharedListMaxEntries));
}

size_t SharedListStoredWatermarkCount(const SharedMemoryList& block) {
    long count = SharedListFieldNumber(block.watermarkCount);
    return static_cast<size_t>(std::clamp<long>(count, 0, kSharedListMaxWatermarks));
}
