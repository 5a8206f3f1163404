// Job-note values kept encrypted inside saved presets: Base64 text of the
// AES crypto string made under a pass phrase.
#pragma once

#include "platform/cf/CFString.h"

// The Base64 text of `text` (its UTF-8 bytes) encrypted under `passPhrase`, or
// null on failure (logged by step, never with the text). The caller releases
// the result.
const cf::String* KWCFCreateEncryptedString(const cf::String* text, const cf::String* passPhrase);

// The text that KWCFCreateEncryptedString made, or null when the string does
// not decrypt under `passPhrase` or the result is not UTF-8. The caller
// releases the result.
const cf::String* KWCFCreateDecryptedString(const cf::String* string, const cf::String* passPhrase);
