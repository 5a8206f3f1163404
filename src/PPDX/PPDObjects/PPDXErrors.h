// PPDXErrors: a document's parse errors in the order they were found.
//
// The list never deletes its error objects; the document that owns the list
// deletes them (DeleteErrors) before the list itself.
#pragma once

#include "KWOUtils/PointerList.h"
#include "PPDX/Utilities/PPDXErrorObj.h"

#include <cstdint>

class PPDXErrors {
public:
    PPDXErrors();
    virtual ~PPDXErrors();

    PPDXErrors(PPDXErrors const&) = delete;
    PPDXErrors& operator=(PPDXErrors const&) = delete;

    void Add(PPDXErrorObj* error);
    uint64_t Count() const { return mErrors.Size(); }
    bool Empty() const { return mErrors.Empty(); }

    // First and Next share one cursor: a second First starts over.
    PPDXErrorObj* First();
    PPDXErrorObj* Next();

    // Deletes every error object and empties the list (for the owning document).
    void DeleteErrors();

private:
    PointerList mErrors;
    PointerListItr mCursor;
};
