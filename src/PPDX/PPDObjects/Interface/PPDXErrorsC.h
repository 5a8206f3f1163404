// Flat functions over a document's error list and its errors, for clients of
// the PPD library. Each accepts a null list or error.
#pragma once

#include <cstdint>

class PPDXErrors;
class PPDXErrorObj;

extern "C" {

PPDXErrorObj* FirstError(PPDXErrors* errors);
PPDXErrorObj* NextError(PPDXErrors* errors);
uint64_t ErrorCount(PPDXErrors const* errors);
bool ErrorListIsEmpty(PPDXErrors const* errors);
char const* GetErrorKeyword(PPDXErrorObj const* error);
char const* GetErrorDescription(PPDXErrorObj const* error);
bool IsErrorFatal(PPDXErrorObj const* error);
// The error number, or 0 for a null error.
int16_t GetErrorCode(PPDXErrorObj const* error);
}
