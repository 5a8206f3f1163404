// Arrays hold one reference to each value.
#include "platform/cf/CFArray.h"

#include <utility>

namespace cf {

// Each non-null value is retained once, and the new array starts with its own count of 1 for the
// caller to release. Room is reserved for every input, nulls included, so {a, null, b} gives Count
// 2, with a at index 0 and b at index 1.
const Array* Array::Create(std::span<const Object* const> values) {
    auto* array = new Array();
    array->mValues.reserve(values.size());
    for (const Object* value : values)
        if (value)
            array->mValues.push_back(Retain(value));
    return array;
}

const Array* Array::Create(std::initializer_list<const Object*> values) {
    return Create(std::span<const Object* const>(values.begin(), values.size()));
}

// The values of an existing array are never null, so all of them are retained again. The result is
// an immutable Array even when `other` is a MutableArray.
const Array* Array::CreateCopy(const Array& other) {
    return Create(other.mValues);
}

// Each stored value is released once, balancing the single retain taken when it was stored.
Array::~Array() {
    for (const Object* value : mValues)
        Release(value);
}

// The caller must Retain the result to keep it after the array drops it or is released.
const Object* Array::GetValueAtIndex(size_t index) const {
    return index < mValues.size() ? mValues[index] : nullptr;
}

// This compares values through Equal, not pointers. Stored values are never null, so IndexOf(null)
// always returns npos.
size_t Array::IndexOf(const Object* value) const {
    for (size_t i = 0; i < mValues.size(); ++i)
        if (Equal(mValues[i], value))
            return i;
    return npos;
}

// Values are joined as "(a, b)", and an empty array gives "()".
std::string Array::Description() const {
    std::string text = "(";
    for (size_t i = 0; i < mValues.size(); ++i) {
        if (i)
            text += ", ";
        text += mValues[i]->Description();
    }
    return text + ")";
}

// The dynamic_cast also accepts a MutableArray, so a mutable array and an immutable one holding
// equal values in the same order compare equal.
bool Array::IsEqual(const Object& other) const {
    const auto* array = dynamic_cast<const Array*>(&other);
    if (!array || array->mValues.size() != mValues.size())
        return false;
    for (size_t i = 0; i < mValues.size(); ++i)
        if (!Equal(mValues[i], array->mValues[i]))
            return false;
    return true;
}

MutableArray* MutableArray::Create() {
    return new MutableArray();
}

MutableArray* MutableArray::CreateMutableCopy(const Array& other) {
    auto* copy = new MutableArray();
    for (const Object* value : other.Values())
        copy->mValues.push_back(Retain(value));
    return copy;
}

void MutableArray::Append(const Object* value) {
    if (value)
        mValues.push_back(Retain(value));
}

void MutableArray::Insert(size_t index, const Object* value) {
    if (!value || index > mValues.size())
        return;
    mValues.insert(mValues.begin() + static_cast<std::ptrdiff_t>(index), Retain(value));
}

// The new value is retained before the old one is released. If both are the same object and this
// array holds its only reference, releasing first would delete it.
void MutableArray::SetValueAtIndex(size_t index, const Object* value) {
    if (!value || index >= mValues.size())
        return;
    Retain(value);
    Release(std::exchange(mValues[index], value));
}

// The value is taken out of the vector before it is released, so the array never holds a deleted
// pointer.
void MutableArray::RemoveValueAtIndex(size_t index) {
    if (index >= mValues.size())
        return;
    const Object* value = mValues[index];
    mValues.erase(mValues.begin() + static_cast<std::ptrdiff_t>(index));
    Release(value);
}

// Moving out and then clearing leaves the array surely empty while the old values are released.
void MutableArray::RemoveAll() {
    std::vector<const Object*> values = std::move(mValues);
    mValues.clear();
    for (const Object* value : values)
        Release(value);
}

// Swapping changes no counts, and an index out of range on either side does nothing.
void MutableArray::Exchange(size_t a, size_t b) {
    if (a < mValues.size() && b < mValues.size())
        std::swap(mValues[a], mValues[b]);
}

} // namespace cf
