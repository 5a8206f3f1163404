// The two shared boolean values.
#include "platform/cf/CFBoolean.h"

namespace cf {

// Both function-local statics are built once, even with threads, and are immortal, so Release
// never deletes them.
const Boolean* Boolean::Get(bool value) {
    static const Boolean kTrueValue(true);
    static const Boolean kFalseValue(false);
    return value ? &kTrueValue : &kFalseValue;
}

bool Boolean::IsEqual(const Object& other) const {
    const auto* boolean = dynamic_cast<const Boolean*>(&other);
    return boolean && boolean->mValue == mValue;
}

} // namespace cf
