/*
 * Allocates the module's memory with calloc and builds key/value lists whose keys and values are
 * calloc'd wide-string copies. Each list NewReturnedList hands out is remembered in a process-wide
 * set, so ModuleRelease can tell a returned list from a single allocation and free its strings,
 * pair array and header together. EntriesOf reads a list back into owned KeyValue copies.
 */
#include "ModuleLists.h"

#include <cstdlib>
#include <cwchar>
#include <unordered_set>

namespace {

// Built on first use and holds the headers of returned lists that have not yet been released.
std::unordered_set<void*>& ReturnedLists() {
    static std::unordered_set<void*> lists;
    return lists;
}

wchar_t* Copy(const std::wstring& text) {
    // The buffer is zero-filled and one element longer than the text, so the copy is terminated:
    // "ab" gives three wchar_t, the last one zero.
    auto* copy = static_cast<wchar_t*>(std::calloc(text.size() + 1, sizeof(wchar_t)));
    if (copy)
        std::wmemcpy(copy, text.data(), text.size());
    return copy;
}

void FreeWholeList(SDMKeyValueList* list) {
    if (list->pairs)
        for (uint64_t i = 0; i < list->count; ++i) {
            std::free(list->pairs[i].key);
            std::free(list->pairs[i].value);
        }
    std::free(list->pairs);
    std::free(list);
}

} // namespace

void* ModuleAllocate(size_t size) {
    // A request for zero bytes is raised to one, so it still yields a zeroed block that
    // ModuleRelease can free.
    return std::calloc(1, size ? size : 1);
}

void ModuleRelease(void* pointer) {
    if (!pointer)
        return;
    // erase returns 1 only for a list this module returned and has not yet released; it also
    // forgets that list.
    if (ReturnedLists().erase(pointer)) {
        FreeWholeList(static_cast<SDMKeyValueList*>(pointer));
        return;
    }
    std::free(pointer);
}

SDMKeyValueList* NewReturnedList(const std::vector<KeyValue>& entries) {
    auto* list = static_cast<SDMKeyValueList*>(std::calloc(1, sizeof(SDMKeyValueList)));
    if (!list)
        return nullptr;
    // One spare zeroed pair follows the last entry, so even zero entries get a non-null pair
    // array.
    list->pairs = static_cast<SDMKeyValue*>(std::calloc(entries.size() + 1, sizeof(SDMKeyValue)));
    if (!list->pairs) {
        std::free(list);
        return nullptr;
    }
    list->count = entries.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        list->pairs[i].key = Copy(entries[i].key);
        list->pairs[i].value = Copy(entries[i].value);
        // Pairs after i are still zero from calloc, so FreeWholeList frees them as nulls along
        // with the partial pair.
        if (!list->pairs[i].key || !list->pairs[i].value) {
            FreeWholeList(list);
            return nullptr;
        }
    }
    // Only a fully built list is registered; a failed build never enters the set.
    ReturnedLists().insert(list);
    return list;
}

std::vector<KeyValue> EntriesOf(const SDMKeyValueList* list) {
    std::vector<KeyValue> entries;
    if (!list || !list->pairs)
        return entries;
    entries.reserve(list->count);
    for (uint64_t i = 0; i < list->count; ++i)
        entries.push_back({list->pairs[i].key ? list->pairs[i].key : L"",
                           list->pairs[i].value ? list->pairs[i].value : L""});
    return entries;
}
