// The module's memory: what SDMAllocMemory hands the panel's callbacks, and
// the lists the module returns, which JP1_1Free releases whole.
#pragma once

#include <string>
#include <vector>

#include "printercomm/SDMKeyValueList.h"

struct KeyValue {
    std::wstring key;
    std::wstring value;
};

// calloc'd: the panel's preset names come from calloc and are released the
// same way as everything else.
void* ModuleAllocate(size_t size);
// Releases one pointer: a whole list when it is one the module returned,
// else the single allocation.
void ModuleRelease(void* pointer);

// A list the module returns; released whole by ModuleRelease.
SDMKeyValueList* NewReturnedList(const std::vector<KeyValue>& entries);

// Copies of the entries of a list (null entries read as empty text).
std::vector<KeyValue> EntriesOf(const SDMKeyValueList* list);
