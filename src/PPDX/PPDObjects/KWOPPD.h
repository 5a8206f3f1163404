// KWOPPD: the maker's PPD document. One pass over the file turns the maker's
// extension keywords and the option blocks they introduce into property
// pages, groups, roll-downs, controls, shortcuts and the constraint store.
// It also holds the class-wide settings shared by every document: the display
// options that filter every walk and count of the tree and control lists, and
// the extensions-support level.
//
// The parse is split by concern: KWOPPD.cpp (construction, driver, dispatch),
// KWOPPDHeader.cpp (header keywords), KWOPPDOptionBlocks.cpp (option blocks),
// KWOPPDStructure.cpp (structure keywords), KWOPPDValueElements.cpp (value
// elements).
#pragma once

#include "KWOUtils/PointerList.h"
#include "PPDX/PPDObjects/ControlIndex.h"
#include "PPDX/PPDObjects/GroupName.h"
#include "PPDX/PPDObjects/KeywordSlots.h"
#include "PPDX/PPDObjects/PPDX.h"
#include "PPDX/PPDObjects/PPDXElement.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class PPDXControl;
class PPDXControls;
class PPDXGroup;
class PPDXGroups;
class PPDXPopupControl;
class PPDXProperties;
class PPDXRollDown;
class PPDXShortcuts;
class Settings;
class UIConstraints;
namespace cf {
class Dictionary;
}
struct _PopupItem;

// Signed level of extension keywords accepted; -1 accepts every word.
using _EXTENSIONS_SUPPORT_ = std::int32_t;

// What a parse keeps: bit 0 controls without a group, bit 1 hidden elements.
using _PARSE_OPTIONS_ = std::uint32_t;
inline constexpr _PARSE_OPTIONS_ kParseOrphans = 1;
inline constexpr _PARSE_OPTIONS_ kParseHidden = 2;

class KWOPPD : public PPDX {
public:
    // An empty document: constraint store and lists, no file, no error list.
    explicit KWOPPD(_PARSE_OPTIONS_ options = 0);
    // A document parsed from a file, when its "*PCFileName" passes the check
    // against the accepted names (no names: always).
    KWOPPD(FileRef const& path, _PARSE_OPTIONS_ options, cf::Array const* acceptedNames = nullptr);
    KWOPPD(cf::URL const* url, _PARSE_OPTIONS_ options, cf::Array const* acceptedNames = nullptr);
    // A document rebuilt from a saved store instead of a parse, when the store
    // holds one and its "*PCFileName" passes the check. url stands for the
    // file when the store's reference no longer finds it.
    KWOPPD(Settings& settings, cf::URL const* url, cf::Array const* acceptedNames = nullptr);
    ~KWOPPD() override;

    // Makes the store and lists, parses the file when there is one, then
    // records which of pages, groups and controls the file gave none of.
    void Build();
    void Parse() override;
    PPDXErrorObj* ParsePSKeywords(PPDStream& line, char const* keyword) override;

    // Used by the panel after parsing: a pop-up made from a list the panel
    // built, and a pop-up's list replaced.
    virtual PPDXPopupControl* PPDCreatePopupMenu(char const* groupKeyword,
                                                 char const* controlKeyword,
                                                 char const* displayName, PointerList& items,
                                                 CString* defaultKeyword);
    virtual bool PPDReconcilePopupMenu(char const* controlKeyword, char const* text,
                                       PointerList& items, CString* defaultKeyword);
    // A control the panel made, set up in the group of that keyword (an
    // orphan when there is none); the document owns it from then on.
    void PPDSetupControl(char const* groupKeyword, PPDXControl* control);
    // The first control with exactly that keyword the display options show.
    PPDXControl* PPDFindControl(char const* keyword) const { return FindControl(keyword); }

    PPDXControls* GetControls() const { return mControls; }
    PPDXProperties* GetProperties() const { return mProperties; }
    PPDXGroups* GetGroups() const { return mGroups; }
    PPDXShortcuts* GetShortcuts() const { return mShortcuts; }
    UIConstraints* GetUIConstraints() const { return mConstraints; }
    bool IsKVConstrained(long key, long option) const;

    // Values by option keyword, as the print settings and presets carry them.
    // Keys are cut to 40 characters; lookups see the controls the current
    // display options show.
    PPDXControl* GetPPDXControlForKey(cf::String const* key);
    // The control's preset value string (the caller releases it); null without control.
    cf::String const* CopyValueForKey(cf::String const* key);
    void SetValueForKey(cf::String const* key, cf::String const* value);
    // Keyword to preset value string of every control shown (the caller releases it).
    cf::Dictionary const* CopyAllValues();
    // Applies the values whose keys name a control shown; installable options
    // are left as they are.
    void SetAllValues(cf::Dictionary const* values);
    // Whether choosing value for key breaks a constraint. A "*KWPrintSize"
    // set to "SameAsPageSize" stands for the paper size while asked.
    bool IsKVConstrained(char const* key, char const* value);
    // Set by the panel data when the user chose a custom paper.
    void SetCustomPageSizeSelected(bool selected) { mCustomPageSizeSelected = selected; }
    bool CustomPageSizeSelected() const { return mCustomPageSizeSelected; }
    // Same file (volume, folder, name) and equal "*PCFileName".
    bool operator==(KWOPPD const& other) const;

    // Writes the whole document (constraints aside) into the store; false at
    // the first failing write.
    bool Save(Settings& settings);
    // Restores every control's value from a store the document was saved in.
    bool Restore(Settings& settings);
    // Rebuilds the content from a saved store; the base part must be rebuilt already.
    void BuildFromSettings(Settings& settings);

    // "*%KWFileVersion", "*%KWVersion" (or its Mac value), "*%KWVersionMac".
    char const* MakerFileVersion() const { return Text(mMakerFileVersion); }
    char const* MakerVersion() const { return Text(mMakerVersion); }
    char const* MakerVersionMac() const { return Text(mMakerVersionMac); }
    _PARSE_OPTIONS_ ParseOptions() const { return mParseOptions; }
    bool ParseOrphans() const { return (mParseOptions & kParseOrphans) != 0; }
    bool ParseHidden() const { return (mParseOptions & kParseHidden) != 0; }

    // Process-wide, not locked: every document and list reads the same value.
    static _DISPLAY_OPTIONS_ sDisplayOptions;
    static _EXTENSIONS_SUPPORT_ sExtensionsSupport;

    static _DISPLAY_OPTIONS_ Options() { return sDisplayOptions; }
    static void Options(_DISPLAY_OPTIONS_ options) { sDisplayOptions = options; }
    static void IncludeOrphans() { sDisplayOptions |= kDisplayOrphans; }
    static void IncludeHidden() { sDisplayOptions |= kDisplayHidden; }
    // Each clears only its own bit, so excluding orphans keeps hidden elements shown.
    static void ExcludeOrphans() { sDisplayOptions &= ~kDisplayOrphans; }
    static void ExcludeHidden() { sDisplayOptions &= ~kDisplayHidden; }

    static _EXTENSIONS_SUPPORT_ GetExtensions() { return sExtensionsSupport; }
    static void SetExtensions(_EXTENSIONS_SUPPORT_ level) { sExtensionsSupport = level; }

private:
    friend struct KWOPPDDispatch;

    // Driver.
    PPDXErrorObj* TestPPDFile(PPDStream& stream, char const* token);
    // keyword ends with a zero byte.
    PPDXErrorObj* DispatchLine(PPDStream& line, std::string_view keyword);
    void FinishParse();
    void DeleteContent();

    // Option blocks.
    PPDXErrorObj* ParseOpenUI(PPDStream& line, char const* optionName, PointerList& flags,
                              PPDXGroup* group);
    PPDXErrorObj* ParsePopupControl(char const* optionName, char const* translation,
                                    PointerList& flags, PPDXGroup* group, bool pickMany);
    // The pop-up of the choices collected in mChoiceScratch and mChoiceBytes,
    // the default at defaultAt there.
    PPDXErrorObj* MakePopupControl(char const* optionName, char const* translation,
                                   PointerList& flags, PPDXGroup* group, bool pickMany,
                                   bool hasDefault, size_t defaultAt, size_t defaultLength);
    PPDXErrorObj* ParseBooleanControl(char const* optionName, char const* translation,
                                      PointerList& flags, PPDXGroup* group);
    PPDXErrorObj* ParseOpenUIKWO(PPDStream& line, char const* optionName, PointerList& flags,
                                 PPDXGroup* group);
    void SetupControl(PPDXGroup* group, PPDXControl* control, bool report);
    // The first control with exactly that keyword that the current display
    // options show: what the control list's Find gives, without its walk.
    PPDXControl* FindControl(char const* keyword) const;
    PPDXPopupControl* FindPopupByKeyword(char const* keyword) const;

    // Structure keywords.
    PPDXErrorObj* ParsePropertyPage(PPDStream& line);
    PPDXErrorObj* ParseGroupName(PPDStream& line);
    PPDXErrorObj* ParseParent(PPDStream& line);
    PPDXErrorObj* ParseControl(PPDStream& line);
    PPDXErrorObj* ParseGroup(PPDStream& line, char const* optionName, PointerList& flags);
    PPDXErrorObj* ParseShortcut(PPDStream& line);
    PPDXErrorObj* ParseUIConstraint(PPDStream& line, bool requiresFlag);
    // An option block, or a value element, introduced by a flags line.
    PPDXErrorObj* ParseOptionOpening(PPDStream& line, char const* keyword, char const* optionName,
                                     PointerList& flags, PPDXGroup* group, bool fromGroupLine);
    // The new record; null when the key is taken or memory runs out.
    GroupName* AddGroupNameToList(char const* key, cf::String const* displayName, bool visible);
    GroupName* FindGroupNameFromList(char const* key) const;
    auto GroupNameKeywordOf() const;
    void NameFromRecord(PPDXElement* element, GroupName const& record) const;
    void ClearGroupNameList();
    PPDXGroup* FindAndCreateParent(char const* key);
    void CollectOrphanGroups();
    void ResolveShortcuts();
    static void ClearStringList(PointerList& list);

    // Value elements.
    PPDXErrorObj* ParseRange(PPDStream& line, char const* optionName, PointerList& flags,
                             PPDXGroup* group);
    PPDXErrorObj* ParseFloatRange(PPDStream& line, char const* optionName, PointerList& flags,
                                  PPDXGroup* group);
    PPDXErrorObj* ParseJobNote(PPDStream& line);
    PPDXErrorObj* ParseJobNote(PPDStream& line, char const* optionName, PointerList& flags,
                               PPDXGroup* group);
    PPDXErrorObj* ParseSpecialOption(PPDStream& line);
    PPDXErrorObj* ParseCustomPageSize(PPDStream& line, char const* keyword);
    struct RangeLine;
    struct JobNoteLine;
    PPDXErrorObj* ReadRangeLine(PPDStream& line, char const* optionName, RangeLine& range,
                                bool& complete);
    PPDXErrorObj* ReadJobNoteValues(PPDStream& line, JobNoteLine& note, bool minLengthDigits,
                                    bool& complete);
    PPDXErrorObj* MakeJobNote(JobNoteLine& note, PointerList& flags, PPDXGroup* group);
    PPDXControl* FindCustomPrintSize() const;

    // Rebuilding from a store.
    void ResolveHierarchy();
    void RecountControls();

    _PARSE_OPTIONS_ mParseOptions = 0;
    PPDXProperties* mProperties = nullptr;
    PPDXGroups* mGroups = nullptr;
    PPDXControls* mControls = nullptr;
    PPDXShortcuts* mShortcuts = nullptr;
    bool mInInstallableOptions = false;
    PPDXRollDown* mInstallableOptionsGroup = nullptr;
    CString* mMakerFileVersion = nullptr;
    CString* mMakerVersion = nullptr;
    CString* mMakerVersionMac = nullptr;
    PointerList mPendingShortcuts;
    std::vector<std::unique_ptr<GroupName>> mGroupNames;
    // The first group name of each keyword in mGroupNames.
    KeywordSlots mGroupNameIndex;
    UIConstraints* mConstraints = nullptr;
    // Every control added, by keyword, in the order of the control list.
    ControlIndex mControlIndex;
    bool mCustomPageSizeSelected = false;
    // Where a pop-up block collects its choices before they are packed into
    // one block for the control: kept from block to block, so that reading
    // choices allocates nothing. Offsets, as the bytes move when they grow.
    struct PendingChoice {
        size_t keyword = 0, keywordLength = 0;
        size_t name = 0, nameLength = 0;
        bool hasName = false;
        uint32_t nameEncoding = 0;
        size_t code = 0;
        long codeLength = 0;
    };
    std::vector<PendingChoice> mChoiceScratch;
    std::string mChoiceBytes;
};

// Sets the display options for the life of the object and then puts back what
// was there, for operations that must see (or hide) everything for a while.
class ScopedDisplayOptions {
public:
    explicit ScopedDisplayOptions(_DISPLAY_OPTIONS_ options) : saved(KWOPPD::Options()) {
        KWOPPD::Options(options);
    }
    ~ScopedDisplayOptions() { KWOPPD::Options(saved); }

    ScopedDisplayOptions(ScopedDisplayOptions const&) = delete;
    ScopedDisplayOptions& operator=(ScopedDisplayOptions const&) = delete;

private:
    _DISPLAY_OPTIONS_ saved;
};
