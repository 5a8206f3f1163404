// Names of the parse error numbers, for tools that print error lists.
#include "PPDX/Utilities/PPDXErrorCodes.h"

namespace {

// One entry of the lookup table: an error number and its printable name.
struct CodeName {
    int16_t code;
    char const* name;
};

// Stringizing makes the name exactly the constant's identifier. For example, PPDErr_NoParent
// becomes { PPDErr_NoParent, "PPDErr_NoParent" }, so names cannot drift from the list.
#define VEXTA_CODE_NAME(c)                                                                         \
    { c, #c }
constexpr CodeName kCodeNames[] = {
    VEXTA_CODE_NAME(PPDErr_OutOfMemory),
    VEXTA_CODE_NAME(PPDErr_PropPageParsing),
    VEXTA_CODE_NAME(PPDErr_GroupParsing),
    VEXTA_CODE_NAME(PPDErr_JobNoteParsing),
    VEXTA_CODE_NAME(PPDErr_RangeParsing),
    VEXTA_CODE_NAME(PPDErr_OpenUIParsing),
    VEXTA_CODE_NAME(PPDErr_BooleanParsing),
    VEXTA_CODE_NAME(PPDErr_OpenUIKWOParsing1),
    VEXTA_CODE_NAME(PPDErr_PopupParsing),
    VEXTA_CODE_NAME(PPDErr_GroupNameParsing),
    VEXTA_CODE_NAME(PPDErr_ParentParsingNoParent),
    VEXTA_CODE_NAME(PPDErr_ParentParsing),
    VEXTA_CODE_NAME(PPDErr_ControlParsing),
    VEXTA_CODE_NAME(PPDErr_FileError),
    VEXTA_CODE_NAME(PPDErr_BadShortcut),
    VEXTA_CODE_NAME(PPDErr_NoParent),
    VEXTA_CODE_NAME(PPDErr_Duplicate),
    VEXTA_CODE_NAME(PPDErr_NoPropertyPages),
    VEXTA_CODE_NAME(PPDErr_NoGroups),
    VEXTA_CODE_NAME(PPDErr_NoControls),
    VEXTA_CODE_NAME(PPDErr_NotPPDFile),
    VEXTA_CODE_NAME(PPDErr_InvalidParent),
    VEXTA_CODE_NAME(PPDErr_InvalidOpenUIType),
    VEXTA_CODE_NAME(PPDErr_UnsupportedJobNoteFlag),
    VEXTA_CODE_NAME(PPDErr_NoDefaultValueFlag),
    VEXTA_CODE_NAME(PPDErr_OpenUIKWOParsing2),
    VEXTA_CODE_NAME(PPDErr_NoPostscript),
    VEXTA_CODE_NAME(PPDErr_BadConstraint),
};
#undef VEXTA_CODE_NAME

} // namespace

// A linear search of the table, where the first matching entry wins. A code that is not listed
// gives nullptr, so a caller must check the result before printing it.
char const* PPDErrName(int16_t code) {
    for (CodeName const& entry : kCodeNames)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}
