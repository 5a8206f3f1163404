// Print settings held as one mutable dictionary of cf values.
#include "platform/printing/PrintSettings.h"

#include "platform/cf/CFBoolean.h"
#include "platform/cf/CFNumber.h"
#include "platform/cf/CFString.h"

namespace platform::printing {

// Starts with an empty dictionary, so every getter answers nothing until a setter runs.
PrintSettings::PrintSettings() : mValues(cf::MutableDictionary::Create()) {}

PrintSettings::PrintSettings(const cf::Dictionary& values)
    : mValues(cf::MutableDictionary::CreateMutableCopy(values)) {}

const cf::Object* PrintSettings::GetValue(std::string_view key) const {
    return mValues->GetValue(key);
}

// A null value removes the key instead of storing it, so passing another lookup's missing result
// clears this key.
void PrintSettings::SetValue(std::string_view key, const cf::Object* value) {
    if (value)
        mValues->SetValue(key, value);
    else
        mValues->RemoveValue(key);
}

void PrintSettings::RemoveValue(std::string_view key) {
    mValues->RemoveValue(key);
}

// Only a string value counts: a number under the key gives nullopt, not its text; the number and
// boolean getters follow the same rule.
std::optional<std::string> PrintSettings::GetString(std::string_view key) const {
    if (auto* string = mValues->GetValueAs<cf::String>(key))
        return string->ToUTF8();
    return std::nullopt;
}

void PrintSettings::SetString(std::string_view key, std::string_view utf8) {
    // Invalid bytes become U+FFFD rather than dropping the key.
    auto text = cf::Adopt(cf::MutableString::Create());
    text->AppendUTF8(utf8);
    auto string = cf::Adopt(cf::String::CreateCopy(*text));
    SetValue(key, string.get());
}

std::optional<double> PrintSettings::GetNumber(std::string_view key) const {
    if (auto* number = mValues->GetValueAs<cf::Number>(key))
        return number->DoubleValue();
    return std::nullopt;
}

// Stored as a real; SetInteger stores an integer number, and GetNumber reads either through
// DoubleValue, so SetInteger(key, 3) reads back as 3.0.
void PrintSettings::SetNumber(std::string_view key, double value) {
    auto number = cf::Adopt(cf::Number::CreateReal(value));
    SetValue(key, number.get());
}

void PrintSettings::SetInteger(std::string_view key, long long value) {
    auto number = cf::Adopt(cf::Number::Create(static_cast<int64_t>(value)));
    SetValue(key, number.get());
}

std::optional<bool> PrintSettings::GetBoolean(std::string_view key) const {
    if (auto* boolean = mValues->GetValueAs<cf::Boolean>(key))
        return boolean->Value();
    return std::nullopt;
}

// No Adopt here: the boolean object from Get goes straight to SetValue.
void PrintSettings::SetBoolean(std::string_view key, bool value) {
    SetValue(key, cf::Boolean::Get(value));
}

// Null both when the key is missing and when its value is not a dictionary.
const cf::Dictionary* PrintSettings::GetDictionary(std::string_view key) const {
    return mValues->GetValueAs<cf::Dictionary>(key);
}

const cf::Array* PrintSettings::GetArray(std::string_view key) const {
    return mValues->GetValueAs<cf::Array>(key);
}

// Unlike Values, whose dictionary later setters change, this returns a separate immutable
// dictionary.
cf::Ref<const cf::Dictionary> PrintSettings::CopyAsDictionary() const {
    return cf::Adopt(cf::Dictionary::CreateCopy(*mValues));
}

// Shows the settings' own dictionary, so it reflects every later setter.
const cf::Dictionary& PrintSettings::Values() const {
    return *mValues;
}

} // namespace platform::printing
