// Dictionaries: entries in insertion order plus a hash index by key value.
#include "platform/cf/CFDictionary.h"

#include "platform/cf/CFString.h"

namespace cf {

namespace {

// Sentinel position that Find returns when no entry matches; no vector can hold that many entries,
// so it never equals a real position.
constexpr size_t kMissing = static_cast<size_t>(-1);

// A key that could change after insertion would break the index: keep a copy.
const Object* StoredKey(const Object* key) {
    // Only a MutableString is copied, into a new immutable String; any other key, an immutable
    // String included, is the caller's own object with one more retain.
    if (const auto* string = dynamic_cast<const MutableString*>(key))
        return String::CreateCopy(*string);
    return Retain(key);
}

} // namespace

// Pairs keys[i] with values[i] only up to the shorter span; Store skips a null key or value, and a
// repeated key replaces the earlier value but keeps the first stored key object.
const Dictionary* Dictionary::Create(std::span<const Object* const> keys,
                                     std::span<const Object* const> values) {
    auto* dictionary = new Dictionary();
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i)
        dictionary->Store(keys[i], values[i]);
    return dictionary;
}

const Dictionary* Dictionary::CreateCopy(const Dictionary& other) {
    auto* dictionary = new Dictionary();
    // Each pair goes through Store, so the new dictionary takes its own retain on every key and
    // value, in the source's insertion order.
    for (const auto& [key, value] : other.mEntries)
        dictionary->Store(key, value);
    return dictionary;
}

Dictionary::~Dictionary() {
    // The index is emptied before any key is released, so it never holds a pointer to a key that
    // has gone.
    mIndex.clear();
    for (const auto& [key, value] : mEntries) {
        Release(key);
        Release(value);
    }
}

// A null key is reported missing here and never reaches KeyHash, which would dereference it.
size_t Dictionary::Find(const Object* key) const {
    if (!key)
        return kMissing;
    // Lookup is by value: KeyHash and KeyEqual call the key's Hash and IsEqual, so the Number 1
    // finds an entry stored under 1.0.
    auto it = mIndex.find(key);
    return it == mIndex.end() ? kMissing : it->second;
}

void Dictionary::Store(const Object* key, const Object* value) {
    if (!key || !value)
        return;
    size_t at = Find(key);
    if (at != kMissing) {
        // The new value is retained before the old one is released, so storing the value this key
        // already holds never passes through a state with no retain on it.
        Retain(value);
        Release(std::exchange(mEntries[at].second, value));
        return;
    }
    const Object* storedKey = StoredKey(key);
    mEntries.emplace_back(storedKey, Retain(value));
    // The new entry sits at the back of mEntries, and the index records that position.
    mIndex.emplace(storedKey, mEntries.size() - 1);
}

void Dictionary::Erase(const Object* key) {
    size_t at = Find(key);
    if (at == kMissing)
        return;
    // The pair is copied out, because erasing it from mEntries below would leave a reference to it
    // dangling.
    auto [storedKey, value] = mEntries[at];
    // The index entry is removed while storedKey is still retained, so the map can still hash and
    // compare it.
    mIndex.erase(storedKey);
    mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(at));
    // Each later entry has moved down one slot, so its index is rewritten: erasing b from [a, b,
    // c] at 1 moves c from 2 to 1.
    for (size_t i = at; i < mEntries.size(); ++i)
        mIndex[mEntries[i].first] = i;
    Release(storedKey);
    Release(value);
}

const Object* Dictionary::GetValue(const Object* key) const {
    size_t at = Find(key);
    return at == kMissing ? nullptr : mEntries[at].second;
}

const Object* Dictionary::GetValue(std::string_view utf8Key) const {
    Ref<const String> key(String::CreateWithUTF8(utf8Key));
    // A utf8Key that is not valid UTF-8 yields no string and so no value.
    return key ? GetValue(key.get()) : nullptr;
}

std::vector<const Object*> Dictionary::Keys() const {
    std::vector<const Object*> keys;
    keys.reserve(mEntries.size());
    for (const auto& entry : mEntries)
        keys.push_back(entry.first);
    return keys;
}

std::vector<const Object*> Dictionary::Values() const {
    std::vector<const Object*> values;
    values.reserve(mEntries.size());
    for (const auto& entry : mEntries)
        values.push_back(entry.second);
    return values;
}

std::string Dictionary::Description() const {
    std::string text = "{";
    // Each pair is written as "key = value; " in insertion order, so a single entry a → 1 reads
    // "{a = 1; }".
    for (const auto& [key, value] : mEntries)
        text += key->Description() + " = " + value->Description() + "; ";
    return text + "}";
}

bool Dictionary::IsEqual(const Object& other) const {
    const auto* dictionary = dynamic_cast<const Dictionary*>(&other);
    // Equal counts plus a matching value for each of this dictionary's keys are enough, since keys
    // are unique in both; order is not compared.
    if (!dictionary || dictionary->Count() != Count())
        return false;
    // A key missing from the other dictionary gives null from GetValue, and that null is compared
    // with this value.
    for (const auto& [key, value] : mEntries)
        if (!Equal(value, dictionary->GetValue(key)))
            return false;
    return true;
}

MutableDictionary* MutableDictionary::Create() {
    return new MutableDictionary();
}

MutableDictionary* MutableDictionary::CreateMutableCopy(const Dictionary& other) {
    auto* dictionary = new MutableDictionary();
    for (const auto& [key, value] : other.Entries())
        dictionary->Store(key, value);
    return dictionary;
}

void MutableDictionary::SetValue(const Object* key, const Object* value) {
    Store(key, value);
}

void MutableDictionary::SetValue(std::string_view utf8Key, const Object* value) {
    Ref<const String> key(String::CreateWithUTF8(utf8Key));
    Store(key.get(), value);
}

void MutableDictionary::AddValue(const Object* key, const Object* value) {
    // The check goes through GetValue; a null key counts as absent, and Store then ignores it.
    if (!ContainsKey(key))
        Store(key, value);
}

void MutableDictionary::ReplaceValue(const Object* key, const Object* value) {
    // ContainsKey looks only at the key, so the stored value is replaced even when it already
    // equals the new one.
    if (ContainsKey(key))
        Store(key, value);
}

void MutableDictionary::RemoveValue(const Object* key) {
    Erase(key);
}

void MutableDictionary::RemoveValue(std::string_view utf8Key) {
    Ref<const String> key(String::CreateWithUTF8(utf8Key));
    Erase(key.get());
}

void MutableDictionary::RemoveAll() {
    // Entries are moved out and both containers emptied before any release, so the dictionary is
    // already empty while the releases run.
    auto entries = std::move(mEntries);
    mEntries.clear();
    mIndex.clear();
    for (const auto& [key, value] : entries) {
        Release(key);
        Release(value);
    }
}

} // namespace cf
