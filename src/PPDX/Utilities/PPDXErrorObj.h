// PPDXErrorObj: a parse error with the keyword (or option name) it concerns.
#pragma once

#include "KWOUtils/CError.h"
#include "PPDX/Utilities/PPDXErrorCodes.h"

class PPDXErrorObj : public CError {
public:
    PPDXErrorObj();
    PPDXErrorObj(int16_t code, bool fatal);
    PPDXErrorObj(int16_t code, char const* keyword, bool fatal);
    PPDXErrorObj(PPDXErrorObj const& r);
    PPDXErrorObj& operator=(PPDXErrorObj const& r);

    // The keyword, or null when the error concerns the whole file.
    char const* Keyword() const;

private:
    CString mKeyword;
};
