// Flat functions over control lists, controls and shortcut lists, for clients
// of the PPD library. Each takes its object as an untyped handle and returns
// the stated neutral value (null, 0, false, or true for the emptiness tests)
// when the handle is null.
#pragma once

#include <cstdint>

// Only pointers to these types cross this interface, so forward declarations are enough and a
// client needs none of the class definitions.
class PPDXBooleanControl;
class PPDXControl;
class PPDXFloatRangeControl;
class PPDXJobNote;
class PPDXPopupControl;
class PPDXRangeControl;
// An enum can be declared ahead of its definition only with a fixed underlying type, so
// std::int32_t must match the type given where CNTL_TYPE is defined.
enum CNTL_TYPE : std::int32_t;
namespace cf {
class String;
}

// One choice of a pop-up as FirstItem/NextItem hand it out; both fields are
// the item's own (not copies).
struct PopupItemPair {
    // Points into the item itself, so the pointer is usable only while the pop-up and its item
    // stay alive; a client that needs it longer must copy the text.
    char const* keyword;
    // Also the item's own object: the client does not release it.
    cf::String const* localName;
};

extern "C" {

// Control lists (PPDXControls). A null exact flag means an exact match.
PPDXControl* GetFirst(void* controls, CNTL_TYPE* type);
PPDXControl* GetNext(void* controls, CNTL_TYPE* type);
// Unlike the tree functions, exact arrives as a pointer so that null can stand for the default of
// an exact match.
PPDXControl* Find(void* controls, char const* keyword, CNTL_TYPE* type, bool const* exact);
PPDXPopupControl* GetFirstPopupControl(void* controls);
PPDXPopupControl* GetNextPopupControl(void* controls);
PPDXPopupControl* GetFindPopup(void* controls, char const* keyword, bool const* exact);
PPDXBooleanControl* GetFirstBooleanControl(void* controls);
PPDXBooleanControl* GetNextBooleanControl(void* controls);
PPDXBooleanControl* GetFindBoolean(void* controls, char const* keyword, bool const* exact);
PPDXRangeControl* GetFirstRangeControl(void* controls);
PPDXRangeControl* GetNextRangeControl(void* controls);
PPDXRangeControl* GetFindRangeControl(void* controls, char const* keyword, bool const* exact);
PPDXFloatRangeControl* GetFirstFloatRangeControl(void* controls);
PPDXFloatRangeControl* GetNextFloatRangeControl(void* controls);
PPDXFloatRangeControl* GetFindFloatRangeControl(void* controls, char const* keyword,
                                                bool const* exact);
PPDXJobNote* GetFirstJobNote(void* controls);
PPDXJobNote* GetNextJobNote(void* controls);
PPDXJobNote* GetFindJobNote(void* controls, char const* keyword, bool const* exact);
long GetPopupCount(void* controls);
long GetBooleanCount(void* controls);
long GetRangeCount(void* controls);
long GetFloatRangeCount(void* controls);
bool GetNoPopups(void* controls);
bool GetNoBooleanControls(void* controls);
bool GetNoRangeControls(void* controls);
bool GetNoFloatRangeControls(void* controls);
long GetJobnoteCount(void* controls);
bool GetNoJobNotes(void* controls);
long GetControlCount(void* controls);
bool GetEmpty(void* controls);

// Controls (PPDXControl).
long GetControlFlagCount(void* control);
char const* GetFirstControlFlag(void* control);
char const* GetNextControlFlag(void* control);
bool IsCommandControl(void* control);
bool IsSpoolerControl(void* control);
bool IsSetupControl(void* control);
bool IsMacFJNControl(void* control);
bool IsMacImgShiftControl(void* control);
bool IsNoVextaDriverUIControl(void* control);
// No buffer size is passed, so the caller must supply an out buffer large enough for the control's
// PostScript; the same holds for every function here that takes an out buffer.
long GetPostScript(void* control, unsigned char* out);
// With a null control there is nothing to reset and the call does nothing.
void ResetControlToDefault(void* control);
bool IsValidControlKeyword(void* control, char const* keyword);

// Pop-ups (PPDXPopupControl).
long PopupItemCount(void* popup);
bool FirstItem(void* popup, PopupItemPair* pair);
bool NextItem(void* popup, PopupItemPair* pair);
long GetPopupValue(void* popup);
void SetPopupValue(void* popup, long position);
long GetPopupDefaultValue(void* popup);
char const* GetDefaultKeyword(void* popup);
bool CanSelectMultipleItems(void* popup);
bool IsKeywordSelected(void* popup, char const* keyword);
bool SetKeywordSelect(void* popup, char const* keyword, bool select);
char const* GetKeywordLocalName(void* popup, char const* keyword);
// Takes out like GetPostScript, with no size, and fills it with the data of the named keyword
// only.
long GetKeywordPSData(void* popup, char const* keyword, unsigned char* out);
long PopupPostScript(void* popup, unsigned char* out);

// Booleans (PPDXBooleanControl).
void SetValue(void* boolean, bool state);
bool IsTrue(void* boolean);
bool DefaultState(void* boolean);
char const* TrueDisplayText(void* boolean);
char const* FalseDisplayText(void* boolean);
long BooleanPostScript(void* boolean, unsigned char* out);

// Integer ranges (PPDXRangeControl).
long GetRangeValue(void* range);
void SetRangeValue(void* range, long value);
long GetRangeDefaultVal(void* range);
long GetRangeIncrement(void* range);
long GetRangeMinimum(void* range);
long GetRangeMaximum(void* range);
long RangePostScript(void* range, unsigned char* out);

// Shortcut lists (PPDXShortcuts).
PPDXControl* FindShortcut(void* shortcuts, char const* keyword, bool const* exact);
PPDXControl* FirstShortcut(void* shortcuts);
PPDXControl* NextShortcut(void* shortcuts);
long GetShortcutCount(void* shortcuts);
bool IsShortcutsListEmpty(void* shortcuts);
PPDXControl* GetInputSlotShortcut(void* shortcuts);
PPDXControl* GetDuplexShortcut(void* shortcuts);
PPDXControl* GetPageSizeShortcut(void* shortcuts);
PPDXControl* GetMediaSourceShortcut(void* shortcuts);
PPDXControl* GetOrientationShortcut(void* shortcuts);
PPDXControl* GetTintguardShortcut(void* shortcuts);
}
