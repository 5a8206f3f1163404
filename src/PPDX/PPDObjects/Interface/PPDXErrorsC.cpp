// Flat functions over the error list.
#include "PPDX/PPDObjects/Interface/PPDXErrorsC.h"

#include "PPDX/PPDObjects/PPDXErrors.h"

extern "C" {

// A null list gives null here and in NextError, so a First/Next loop over a null list ends at
// once.
PPDXErrorObj* FirstError(PPDXErrors* errors) {
    return errors ? errors->First() : nullptr;
}

PPDXErrorObj* NextError(PPDXErrors* errors) {
    return errors ? errors->Next() : nullptr;
}

uint64_t ErrorCount(PPDXErrors const* errors) {
    return errors ? errors->Count() : 0;
}

// Null counts as empty, agreeing with ErrorCount's 0 for the same list.
bool ErrorListIsEmpty(PPDXErrors const* errors) {
    return errors ? errors->Empty() : true;
}

char const* GetErrorKeyword(PPDXErrorObj const* error) {
    return error ? error->Keyword() : nullptr;
}

char const* GetErrorDescription(PPDXErrorObj const* error) {
    return error ? error->Description() : nullptr;
}

bool IsErrorFatal(PPDXErrorObj const* error) {
    return error ? error->IsFatal() : false;
}

// Code 0 also comes back for a null error, so 0 alone does not show whether an error was given.
int16_t GetErrorCode(PPDXErrorObj const* error) {
    return error ? error->Code() : 0;
}
}
