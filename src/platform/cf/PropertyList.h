// Apple XML property lists to and from cf values (dictionary, array, string,
// integer, real, boolean, data, date).
#pragma once

#include <string>
#include <string_view>

#include "platform/cf/CFBase.h"

namespace cf {

// Parses an XML (or binary) property list. Bad input or content that has no cf
// value gives null and, when `error` is given, a message.
Ref<const Object> ReadPropertyList(std::string_view xml, std::string* error = nullptr);

// Writes `object` as an XML property list. False (with a message) when the tree
// holds a value that has no property-list form (for example a URL).
bool WritePropertyList(const Object& object, std::string& xml, std::string* error = nullptr);

// Reads a property-list file; null (with a message) when unreadable or bad.
Ref<const Object> ReadPropertyListFile(const std::string& path, std::string* error = nullptr);

// Writes a property-list file atomically (temporary file in the same folder, then rename).
bool WritePropertyListFile(const Object& object, const std::string& path,
                           std::string* error = nullptr);

} // namespace cf
