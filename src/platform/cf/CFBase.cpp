// Reference counting shared by every cf value.
#include "platform/cf/CFBase.h"

namespace cf {

// A TypeID value outside the listed enumerators gives "Unknown".
const char* TypeName(TypeID type) {
    switch (type) {
    case TypeID::String:
        return "String";
    case TypeID::Data:
        return "Data";
    case TypeID::Number:
        return "Number";
    case TypeID::Boolean:
        return "Boolean";
    case TypeID::Array:
        return "Array";
    case TypeID::Dictionary:
        return "Dictionary";
    case TypeID::Date:
        return "Date";
    case TypeID::URL:
        return "URL";
    }
    return "Unknown";
}

// An immortal count of -1 is left untouched. A relaxed increment is enough because the caller
// already holds a reference that keeps the object alive.
void RetainObject(const Object* object) {
    if (!object || object->mRetainCount.load(std::memory_order_relaxed) == Object::kImmortalCount)
        return;
    object->mRetainCount.fetch_add(1, std::memory_order_relaxed);
}

void Release(const Object* object) {
    if (!object || object->mRetainCount.load(std::memory_order_relaxed) == Object::kImmortalCount)
        return;
    // fetch_sub returns the previous count, so 1 means this was the last reference. acq_rel makes
    // the other holders' writes visible before the delete.
    if (object->mRetainCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete object;
}

long GetRetainCount(const Object* object) {
    if (!object)
        return 0;
    long count = object->mRetainCount.load(std::memory_order_relaxed);
    return count == Object::kImmortalCount ? 0x7FFFFFFF : count;
}

// Two nulls are equal through the pointer check, while one null and one value are never equal.
bool Equal(const Object* a, const Object* b) {
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return a->IsEqual(*b);
}

size_t Hash(const Object* object) {
    return object ? object->Hash() : 0;
}

} // namespace cf
