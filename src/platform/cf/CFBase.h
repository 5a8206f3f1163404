// Reference-counted values with the host's retain/release rules: an object is
// created with a count of 1 (a "Create" or "Copy" result the caller releases),
// Retain adds one, Release drops one and deletes at zero.
#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

namespace cf {

enum class TypeID { String, Data, Number, Boolean, Array, Dictionary, Date, URL };

// Name of a type id ("String", "Dictionary", ...).
const char* TypeName(TypeID type);

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual TypeID GetTypeID() const = 0;
    // Human-readable text of the value, for diagnostics and tests.
    virtual std::string Description() const = 0;
    // Value equality with an object of any type (false across types).
    virtual bool IsEqual(const Object& other) const = 0;
    // Hash consistent with IsEqual.
    virtual size_t Hash() const = 0;

protected:
    Object() = default;
    // Shared singletons (the two booleans) are never counted nor deleted.
    struct Immortal {};
    explicit Object(Immortal) : mRetainCount(kImmortalCount) {}
    virtual ~Object() = default;

private:
    static constexpr long kImmortalCount = -1;
    friend void RetainObject(const Object* object);
    friend void Release(const Object* object);
    friend long GetRetainCount(const Object* object);
    mutable std::atomic<long> mRetainCount{1};
};

// Adds one reference (null-safe).
void RetainObject(const Object* object);

// Adds one reference and returns the same pointer, typed (null-safe).
template <typename T>
requires std::derived_from<std::remove_const_t<T>, Object> T* Retain(T* object) {
    RetainObject(object);
    return object;
}

// Drops one reference, deleting the object at zero (null-safe).
void Release(const Object* object);

// Current count (0 for null; a large constant for shared singletons).
long GetRetainCount(const Object* object);

// Value equality: both null or equal values; the same pointer is always equal.
bool Equal(const Object* a, const Object* b);

// Hash of a value (0 for null).
size_t Hash(const Object* object);

// The object as T when it is one, else null (null-safe). No reference is added.
template <typename T> const T* As(const Object* object) {
    return dynamic_cast<const T*>(object);
}

// Owning holder of one reference, for our own code.
template <typename T> class Ref {
public:
    Ref() = default;
    // Adopts a reference the caller already holds (a Create/Copy result).
    explicit Ref(T* adopt) noexcept : mObject(adopt) {}
    // Takes a new reference of an object that the caller does not own.
    static Ref Retained(T* object) { return Ref(Retain(object)); }

    Ref(const Ref& other) : mObject(Retain(other.mObject)) {}
    Ref(Ref&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
    template <typename U>
    requires std::convertible_to<U*, T*> Ref(const Ref<U>& other) : mObject(Retain(other.get())) {}
    template <typename U>
    requires std::convertible_to<U*, T*> Ref(Ref<U>&& other)
    noexcept : mObject(other.release()) {}

    Ref& operator=(Ref other) noexcept {
        std::swap(mObject, other.mObject);
        return *this;
    }
    ~Ref() { Release(mObject); }

    T* get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    explicit operator bool() const { return mObject != nullptr; }

    // Gives the held reference to the caller, who must release it.
    [[nodiscard]] T* release() { return std::exchange(mObject, nullptr); }
    // Drops the held reference and adopts another.
    void reset(T* adopt = nullptr) {
        T* old = std::exchange(mObject, adopt);
        Release(old);
    }

private:
    T* mObject = nullptr;
};

// Adopts a Create/Copy result: auto s = cf::Adopt(cf::String::CreateWithUTF8("x"));
template <typename T> Ref<T> Adopt(T* object) {
    return Ref<T>(object);
}

} // namespace cf
