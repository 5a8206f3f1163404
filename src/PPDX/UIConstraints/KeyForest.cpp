#include "PPDX/UIConstraints/KeyForest.h"

#include "PPDX/UIConstraints/KVCache.h"

KeyForest::KeyForest() = default;

KeyForest::~KeyForest() = default;

void KeyForest::insert(long key, long option) {
    mChoices[key].push_back(option);
}

const std::vector<long>* KeyForest::GetItems(long key) const {
    auto it = mChoices.find(key);
    return it == mChoices.end() ? nullptr : &it->second;
}

void KeyForest::GetKeys(KVCache** out) const {
    if (out == nullptr)
        return;
    if (*out == nullptr) {
        *out = new KVCache;
    } else {
        (*out)->clear();
    }
    for (const auto& [key, choices] : mChoices) {
        for (long option : choices)
            (*out)->add({key, option});
    }
}

void KeyForest::clear() {
    mChoices.clear();
}
