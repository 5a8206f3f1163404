// Base64 between data and string values.
#pragma once

#include "platform/cf/CFData.h"
#include "platform/cf/CFString.h"

// The Base64 text of `data`, without line breaks; empty data gives "". Null
// for null data. The caller releases the result.
const cf::String* KWCFBase64CreateEncodedString(const cf::Data* data);

// The bytes of a Base64 text. One or two trailing "=" are dropped; each group
// of four characters gives three bytes and a last group of two or three gives
// one or two. Characters outside the alphabet count as value 0. A text shorter
// than 4 characters gives empty data. Null for a null string. The caller
// releases the result.
const cf::Data* KWCFBase64CreateDecodedData(const cf::String* string);
