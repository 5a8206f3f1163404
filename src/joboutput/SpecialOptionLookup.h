// Special-option values of a document, looked up without disturbing the
// display mode the caller walks the controls in.
#pragma once

class KWOPPD;

// The value of the special option `keyword`, or null when the document has
// none (or no document is given). The text belongs to the document.
const char* SpecialOptionValue(KWOPPD* document, const char* keyword);

// True when the special option exists and its value equals `value` exactly.
bool SpecialOptionIs(KWOPPD* document, const char* keyword, const char* value);
