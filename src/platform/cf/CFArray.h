// Ordered lists of values; the array holds a reference to each value.
#pragma once

#include <initializer_list>
#include <span>
#include <vector>

#include "platform/cf/CFBase.h"

namespace cf {

class Array : public Object {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    // A new array retaining each value (null values are skipped).
    static const Array* Create(std::span<const Object* const> values);
    static const Array* Create(std::initializer_list<const Object*> values);
    static const Array* CreateCopy(const Array& other);

    size_t Count() const { return mValues.size(); }
    // The value at `index` (not retained for the caller), or null past the end.
    const Object* GetValueAtIndex(size_t index) const;
    template <typename T> const T* GetValueAtIndexAs(size_t index) const {
        return As<T>(GetValueAtIndex(index));
    }
    // Index of the first value equal to `value`, or npos.
    size_t IndexOf(const Object* value) const;
    bool Contains(const Object* value) const { return IndexOf(value) != npos; }
    const std::vector<const Object*>& Values() const { return mValues; }

    TypeID GetTypeID() const override { return TypeID::Array; }
    std::string Description() const override;
    bool IsEqual(const Object& other) const override;
    size_t Hash() const override { return mValues.size(); }

protected:
    Array() = default;
    ~Array() override;
    std::vector<const Object*> mValues;
};

class MutableArray : public Array {
public:
    static MutableArray* Create();
    static MutableArray* CreateMutableCopy(const Array& other);

    // Each of these retains the value it stores and releases the one it drops;
    // a null value or an index out of range leaves the array as it is.
    void Append(const Object* value);
    void Insert(size_t index, const Object* value); // index may equal Count()
    void SetValueAtIndex(size_t index, const Object* value);
    void RemoveValueAtIndex(size_t index);
    void RemoveAll();
    void Exchange(size_t a, size_t b);

private:
    MutableArray() = default;
};

} // namespace cf
