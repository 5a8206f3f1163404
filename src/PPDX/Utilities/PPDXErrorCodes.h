// The parse error numbers carried by PPDXErrorObj. No other numbers are used.
#pragma once

#include <cstdint>

// Code values are not contiguous: 2, 3, 13, 17, 20, 22, 24 and 30 are unused, so a code cannot be
// checked by range alone. PPDErrName gives null for the gaps and for anything outside 1 to 36.
inline constexpr int16_t PPDErr_OutOfMemory = 1;
inline constexpr int16_t PPDErr_PropPageParsing = 4;
inline constexpr int16_t PPDErr_GroupParsing = 5;
inline constexpr int16_t PPDErr_JobNoteParsing = 6;
inline constexpr int16_t PPDErr_RangeParsing = 7;
inline constexpr int16_t PPDErr_OpenUIParsing = 8;
inline constexpr int16_t PPDErr_BooleanParsing = 9;
// PPDErr_OpenUIKWOParsing1 (10) and PPDErr_OpenUIKWOParsing2 (34) are distinct codes, so a test
// for this kind of failure has to check both.
inline constexpr int16_t PPDErr_OpenUIKWOParsing1 = 10;
inline constexpr int16_t PPDErr_PopupParsing = 11;
inline constexpr int16_t PPDErr_GroupNameParsing = 12;
// PPDErr_ParentParsingNoParent (14) and PPDErr_NoParent (21) are separate codes, and so is
// PPDErr_InvalidParent (29). Matching one does not match the others.
inline constexpr int16_t PPDErr_ParentParsingNoParent = 14;
inline constexpr int16_t PPDErr_ParentParsing = 15;
inline constexpr int16_t PPDErr_ControlParsing = 16;
inline constexpr int16_t PPDErr_FileError = 18;
inline constexpr int16_t PPDErr_BadShortcut = 19;
inline constexpr int16_t PPDErr_NoParent = 21;
inline constexpr int16_t PPDErr_Duplicate = 23;
inline constexpr int16_t PPDErr_NoPropertyPages = 25;
inline constexpr int16_t PPDErr_NoGroups = 26;
inline constexpr int16_t PPDErr_NoControls = 27;
inline constexpr int16_t PPDErr_NotPPDFile = 28;
inline constexpr int16_t PPDErr_InvalidParent = 29;
inline constexpr int16_t PPDErr_InvalidOpenUIType = 31;
inline constexpr int16_t PPDErr_UnsupportedJobNoteFlag = 32;
inline constexpr int16_t PPDErr_NoDefaultValueFlag = 33;
inline constexpr int16_t PPDErr_OpenUIKWOParsing2 = 34;
inline constexpr int16_t PPDErr_NoPostscript = 35;
inline constexpr int16_t PPDErr_BadConstraint = 36;

// The constant's name ("PPDErr_NoDefaultValueFlag"), or null for a number
// that is not a parse error.
char const* PPDErrName(int16_t code);
