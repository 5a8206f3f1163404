// CError: error number, description and fatal flag.
#include "KWOUtils/CError.h"

CError::CError() : mCode(0), mFatal(false) {}

CError::CError(int16_t code, char const* description, bool fatal)
    : mCode(code), mDescription(description), mFatal(fatal) {}

// Copies the description text through CString, so each error owns its own copy.
CError::CError(CError const& r) : mCode(r.mCode), mDescription(r.mDescription), mFatal(r.mFatal) {}

CError& CError::operator=(CError const& r) {
    // Guards self-assignment; copying fields onto themselves would otherwise be wasted work.
    if (this != &r) {
        mCode = r.mCode;
        mDescription = r.mDescription;
        mFatal = r.mFatal;
    }
    return *this;
}

char const* CError::Description() const {
    // An empty description reads as null, so "" and no description look the same to callers.
    return mDescription.Empty() ? nullptr : static_cast<char const*>(mDescription);
}

void CError::Description(char const* description) {
    // Copies the text; null leaves no description.
    mDescription.SetBuffer(description);
}
