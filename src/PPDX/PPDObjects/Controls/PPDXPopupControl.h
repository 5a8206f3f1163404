// PPDXPopupControl: the control of a pick-one or pick-many option. It holds
// the choices, tracks which are selected, emits the selected choice's feature
// block, reports every selection to the constraint store and saves its choices
// and selection.
#pragma once

#include "KWOUtils/PointerList.h"
#include "PPDX/PPDObjects/Controls/PPDXControl.h"
#include "platform/cf/CFBase.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct _PopupItem;
class CString;

inline constexpr std::uint32_t tagPC_MultiSel = FourCharTag("PCMS");
inline constexpr std::uint32_t tagPC_DefKeyWord = FourCharTag("PCDK");
inline constexpr std::uint32_t tagPC_ItemCount = FourCharTag("PCIC");
inline constexpr std::uint32_t tagPC_ItemKeyWord = FourCharTag("PCIK");
inline constexpr std::uint32_t tagPC_ItemUserName = FourCharTag("PCIN");
inline constexpr std::uint32_t tagPC_ItemCFUserName = FourCharTag("PCFN");
inline constexpr std::uint32_t tagPC_ItemPSData = FourCharTag("PCIP");
inline constexpr std::uint32_t tagPC_ItemSelected = FourCharTag("PCIS");

// Item k of the pop-up saved under id is saved under id * 100 + k, so at most
// this many items are saved before they would meet the next control's.
inline constexpr std::int64_t kPopupMaxSavedItems = 100;

class PPDXPopupControl : public PPDXControl {
public:
    // Takes over the items (items is left empty) and the default keyword,
    // then selects the default.
    PPDXPopupControl(char const* keyword, cf::String const* localName, PointerList& controlFlags,
                     bool visible, bool multipleSelection, bool installable, PointerList& items,
                     CString* defaultKeyword, UIConstraints* constraints);
    // The same with the items in an array, as the parser makes them: packed
    // into itemBlock (operator new; null for none), which the control takes
    // over and frees with them. With defaultInBlock the default keyword lies
    // in that block too (made there, and destroyed but never deleted).
    PPDXPopupControl(char const* keyword, cf::String const* localName, PointerList& controlFlags,
                     bool visible, bool multipleSelection, bool installable,
                     std::vector<_PopupItem*>&& items, void* itemBlock, CString* defaultKeyword,
                     UIConstraints* constraints, bool defaultInBlock = false);
    PPDXPopupControl(Settings& settings, int id, UIConstraints* constraints);
    ~PPDXPopupControl() override;

    std::int64_t ItemCount() const { return static_cast<std::int64_t>(mItems.size()); }
    _PopupItem* FirstItem();
    _PopupItem* NextItem();
    // Appends at the end and takes ownership; null is ignored.
    void AppendPopupItem(_PopupItem* item);

    // Positions count from 1; 0 is none.
    long GetValue() const;
    void SetValue(long position);
    long DefaultValue() const;
    char const* GetDefaultKeyword() const;
    void ResetToDefaultValue() override;

    bool SetKeywordSelect(char const* keyword, bool select);
    bool IsKeywordSelected(char const* keyword) const;
    // True when some item has that keyword.
    bool HasKeyword(char const* keyword) const;
    bool CanSelectMultipleItems() const { return mMultipleSelection != 0; }
    bool IsInstallableOption() const override { return mInstallable != 0; }

    // The feature block of the first item with that keyword; 0 when none.
    long GetKeywordPSData(char const* keyword, unsigned char* out);
    long PostScript(unsigned char* out) override;

    // The local name of the (last) item with that keyword, in the system encoding.
    char const* GetKeywordLocalName(char const* keyword);
    // The same as the platform string (no reference added).
    cf::String const* GetKeywordCFLocalName(char const* keyword) const;
    // The local name of the item at index (from 0), no reference added. When
    // there is none the control is reset to its default and the current value
    // string is returned, held by the control until the next call.
    cf::String const* GetKeywordLocalNameAtIndex(long index);

    // The current item's keyword; before any selection the default keyword, else "".
    cf::String const* CopyCurrentControlValueString() override;
    void SetCurrentControlWithCFString(cf::String const* value) override;

    // Replaces the choices, keeping the user's choice when the new list has it.
    // False, and nothing changed, when there is no current item.
    bool Rebuild(char const* localName, PointerList& items, CString* defaultKeyword);

    std::int32_t Save(Settings& settings, int const& id) override;
    std::int32_t Restore(Settings& settings, int id) override;

    // The keyword of the current item, or null before any selection.
    char const* CurrentKeyword() const;

private:
    // A position in the items that names none.
    static constexpr std::size_t kNoItem = static_cast<std::size_t>(-1);

    _PopupItem* CurrentItem() const;
    bool IsProfilePopup() const;
    void DeleteItems();
    void TakeItems(PointerList& items);
    // Before the items' block goes: the default keyword may lie in it.
    void ReleaseDefaultKeyword();

    std::int32_t mMultipleSelection = 0;
    std::int32_t mInstallable = 0;
    CString* mDefaultKeyword = nullptr;
    bool mDefaultInBlock = false;
    // Owned, in PPD order. An array rather than a linked list: a large PPD has
    // tens of thousands of choices, and a list node each would cost more than
    // most choices' code.
    std::vector<_PopupItem*> mItems;
    // Where the parsed items lie, freed once they are deleted.
    void* mItemBlock = nullptr;
    std::size_t mItemCursor = kNoItem;
    std::size_t mCurrentItem = kNoItem;
    cf::Ref<cf::String const> mIndexFallback;
};
