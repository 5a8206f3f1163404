// CError: an error number with an optional description and a fatal flag.
#pragma once

#include "KWOUtils/CString.h"

#include <cstdint>

class CError {
public:
    CError();
    CError(int16_t code, char const* description, bool fatal);
    CError(CError const& r);
    CError& operator=(CError const& r);

    // Compare the error number with a code.
    bool operator==(int16_t code) const { return mCode == code; }
    bool operator!=(int16_t code) const { return mCode != code; }

    int16_t Code() const { return mCode; }
    // The description, or null when there is none.
    char const* Description() const;
    void Description(char const* description);
    bool IsFatal() const { return mFatal; }

private:
    int16_t mCode;
    CString mDescription;
    bool mFatal;
};
