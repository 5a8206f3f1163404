// PPDXErrorObj: parse errors as the parser creates them (no description).
#include "PPDX/Utilities/PPDXErrorObj.h"

PPDXErrorObj::PPDXErrorObj() = default;

// No description is given to CError, and mKeyword stays empty, so Keyword() returns null for
// errors made this way.
PPDXErrorObj::PPDXErrorObj(int16_t code, bool fatal) : CError(code, nullptr, fatal) {}

PPDXErrorObj::PPDXErrorObj(int16_t code, char const* keyword, bool fatal)
    : CError(code, nullptr, fatal), mKeyword(keyword) {}

PPDXErrorObj::PPDXErrorObj(PPDXErrorObj const& r) : CError(r), mKeyword(r.mKeyword) {}

PPDXErrorObj& PPDXErrorObj::operator=(PPDXErrorObj const& r) {
    // The self-assignment guard keeps mKeyword from being assigned from itself.
    if (this != &r) {
        CError::operator=(r);
        mKeyword = r.mKeyword;
    }
    return *this;
}

char const* PPDXErrorObj::Keyword() const {
    // An empty keyword and no keyword both come back as null, so a caller cannot tell them apart.
    return mKeyword.Empty() ? nullptr : static_cast<char const*>(mKeyword);
}
