// Key/value list release and the lines-to-list conversion.
#include "printercomm/SDMKeyValueList.h"

#include "printercomm/SDMAllocMemory.h"

#include <cstdlib>
#include <cwchar>

// Releases with std::free each key and value of the first count pairs, then the pair array. The
// head itself is never freed.
void FreeSDMList(SDMKeyValueList* list) {
    if (!list)
        return;
    if (list->pairs) {
        for (uint64_t i = 0; i < list->count; ++i) {
            std::free(list->pairs[i].key);
            std::free(list->pairs[i].value);
        }
        std::free(list->pairs);
    }
    // Clearing both fields makes a repeated call harmless: the loop then runs zero times and there
    // is no array to free.
    list->pairs = nullptr;
    list->count = 0;
}

namespace {

// A copy of `length` characters of `text` in module memory.
wchar_t* CopyWide(void* context, const wchar_t* text, size_t length) {
    wchar_t* copy = nullptr;
    // The extra slot holds the terminator, so a zero length still yields an empty string rather
    // than null. A null result here therefore means only that the allocation reported failure.
    if (SDMAllocArray(context, copy, length + 1) != 0)
        return nullptr;
    wmemcpy(copy, text, length);
    copy[length] = L'\0';
    return copy;
}

} // namespace

int SDMAllocKeyValueListFromKeyValueSetWChar(const wchar_t* const* lines, void* context,
                                             int64_t count, SDMKeyValueList** outList) {
    if (!outList)
        return kSDMMissingOutput;
    *outList = nullptr;
    if (count < 0 || (count > 0 && !lines))
        return kSDMFailure;

    SDMKeyValueList* list = nullptr;
    if (SDMAllocArray(context, list, 1) != 0)
        return kSDMFailure;
    list->count = 0;
    list->pairs = nullptr;
    if (count > 0) {
        if (SDMAllocArray(context, list->pairs, static_cast<size_t>(count)) != 0) {
            // list->count is still 0 at this point, so this release frees only the head.
            SDMFreeKeyValueList(&list);
            return kSDMFailure;
        }
        // The module's allocator need not zero-fill; a list released half-built
        // must only see null or owned pointers.
        for (int64_t i = 0; i < count; ++i)
            list->pairs[i] = SDMKeyValue{nullptr, nullptr};
        // The count is set before any copy is made, so a release from the loop below walks every
        // pair, including those not yet filled and still null.
        list->count = static_cast<uint64_t>(count);
    }

    for (int64_t i = 0; i < count; ++i) {
        // The buffer is zeroed and holds 512 characters, while wcsncpy copies at most 511, so the
        // last element always stays a terminator. For example, a 600-character line keeps only its
        // first 511 characters, and a null line stays empty.
        wchar_t line[kSDMLineLimit + 1] = {};
        if (lines[i])
            wcsncpy(line, lines[i], kSDMLineLimit);
        const wchar_t* equals = wcschr(line, L'=');
        const wchar_t* valueStart = equals ? equals + 1 : line + wcslen(line);
        // Without "=", the key ends at the first new-line and valueStart points at the terminator,
        // giving an empty value. For example, L"Duplex=On\n" gives key Duplex and value On, and
        // L"Flag\n" gives key Flag with an empty value.
        const wchar_t* keyEnd = equals ? equals : line + wcscspn(line, L"\n");
        size_t valueLength = wcscspn(valueStart, L"\n");

        SDMKeyValue& pair = list->pairs[i];
        pair.key = CopyWide(context, line, static_cast<size_t>(keyEnd - line));
        // The value is copied only when the key copy succeeded, so one check catches a failure of
        // either allocation.
        pair.value = pair.key ? CopyWide(context, valueStart, valueLength) : nullptr;
        if (!pair.key || !pair.value) {
            SDMFreeKeyValueList(&list);
            return kSDMFailure;
        }
    }
    *outList = list;
    return kSDMSuccess;
}

void SDMFreeKeyValueList(SDMKeyValueList** list) {
    if (!list || !*list)
        return;
    SDMKeyValueList* head = *list;
    if (head->pairs) {
        for (uint64_t i = 0; i < head->count; ++i) {
            SDMFreeArray(head->pairs[i].key);
            SDMFreeArray(head->pairs[i].value);
        }
        SDMFreeArray(head->pairs);
    }
    SDMFreeArray(head);
    *list = nullptr;
}
