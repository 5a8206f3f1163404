// The two shared boolean values.
#pragma once

#include "platform/cf/CFBase.h"

namespace cf {

class Boolean : public Object {
public:
    // The shared instance; retain and release are harmless no-ops on it.
    static const Boolean* Get(bool value);
    bool Value() const { return mValue; }

    TypeID GetTypeID() const override { return TypeID::Boolean; }
    std::string Description() const override { return mValue ? "true" : "false"; }
    bool IsEqual(const Object& other) const override;
    size_t Hash() const override { return mValue ? 1 : 0; }

private:
    explicit Boolean(bool value) : Object(Immortal{}), mValue(value) {}
    bool mValue;
};

inline const Boolean* True() {
    return Boolean::Get(true);
}
inline const Boolean* False() {
    return Boolean::Get(false);
}

} // namespace cf
