// Key/value maps; keys are any values with IsEqual and Hash (usually strings).
// The dictionary holds a reference to each key and value. Lookup is by value,
// independent of insertion; listings come in insertion order.
#pragma once

#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/cf/CFBase.h"

namespace cf {

class String;

class Dictionary : public Object {
public:
    // A new dictionary from parallel key and value lists (the later of two equal keys wins).
    static const Dictionary* Create(std::span<const Object* const> keys,
                                    std::span<const Object* const> values);
    static const Dictionary* CreateCopy(const Dictionary& other);

    size_t Count() const { return mEntries.size(); }
    // The value for `key` (not retained for the caller), or null.
    const Object* GetValue(const Object* key) const;
    const Object* GetValue(std::string_view utf8Key) const;
    template <typename T> const T* GetValueAs(std::string_view utf8Key) const {
        return As<T>(GetValue(utf8Key));
    }
    template <typename T> const T* GetValueAs(const Object* key) const {
        return As<T>(GetValue(key));
    }
    bool ContainsKey(const Object* key) const { return GetValue(key) != nullptr; }
    bool ContainsKey(std::string_view utf8Key) const { return GetValue(utf8Key) != nullptr; }

    // Keys and values in insertion order (not retained for the caller).
    std::vector<const Object*> Keys() const;
    std::vector<const Object*> Values() const;
    const std::vector<std::pair<const Object*, const Object*>>& Entries() const { return mEntries; }

    TypeID GetTypeID() const override { return TypeID::Dictionary; }
    std::string Description() const override;
    bool IsEqual(const Object& other) const override;
    size_t Hash() const override { return mEntries.size(); }

protected:
    Dictionary() = default;
    ~Dictionary() override;
    // Stores (retaining both; a mutable string key is stored as an immutable copy).
    void Store(const Object* key, const Object* value);
    void Erase(const Object* key);
    size_t Find(const Object* key) const;

    struct KeyHash {
        size_t operator()(const Object* key) const { return key->Hash(); }
    };
    struct KeyEqual {
        bool operator()(const Object* a, const Object* b) const { return a == b || a->IsEqual(*b); }
    };
    std::vector<std::pair<const Object*, const Object*>> mEntries;
    std::unordered_map<const Object*, size_t, KeyHash, KeyEqual> mIndex;
};

class MutableDictionary : public Dictionary {
public:
    static MutableDictionary* Create();
    static MutableDictionary* CreateMutableCopy(const Dictionary& other);

    // Sets or replaces; a null key or value leaves the dictionary as it is.
    void SetValue(const Object* key, const Object* value);
    void SetValue(std::string_view utf8Key, const Object* value);
    // Only when the key is absent.
    void AddValue(const Object* key, const Object* value);
    // Only when the key is present.
    void ReplaceValue(const Object* key, const Object* value);
    void RemoveValue(const Object* key);
    void RemoveValue(std::string_view utf8Key);
    void RemoveAll();

private:
    MutableDictionary() = default;
};

} // namespace cf
