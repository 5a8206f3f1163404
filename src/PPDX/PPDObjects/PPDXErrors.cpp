// PPDXErrors: the error list and its shared cursor.
#include "PPDX/PPDObjects/PPDXErrors.h"

PPDXErrors::PPDXErrors() : mCursor(mErrors.End()) {}

PPDXErrors::~PPDXErrors() = default;

void PPDXErrors::Add(PPDXErrorObj* error) {
    if (error)
        mErrors.PushBack(error);
}

PPDXErrorObj* PPDXErrors::First() {
    mCursor = mErrors.Begin();
    return static_cast<PPDXErrorObj*>(*mCursor);
}

PPDXErrorObj* PPDXErrors::Next() {
    // Never step past the end sentinel, so later calls keep answering null.
    if (mCursor == mErrors.End() || mCursor.Node() == nullptr)
        return nullptr;
    ++mCursor;
    return static_cast<PPDXErrorObj*>(*mCursor);
}

void PPDXErrors::DeleteErrors() {
    for (PointerListItr it = mErrors.Begin(); it != mErrors.End(); ++it)
        delete static_cast<PPDXErrorObj*>(*it);
    mErrors.MakeEmpty();
    mCursor = mErrors.End();
}
