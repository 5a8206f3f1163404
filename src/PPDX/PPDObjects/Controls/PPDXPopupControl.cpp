// PPDXPopupControl: selection, feature blocks, value strings, rebuilding the
// choices and the pop-up's records.
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"

#include "KWOUtils/CString.h"
#include "PPDX/PPDObjects/Controls/ControlRecords.h"
#include "PPDX/PPDObjects/Controls/_PopupItem.h"
#include "core/Settings.h"
#include "core/SettingsUtils.h"
#include "core/TextConverter.h"
#include "platform/SystemFacts.h"
#include "platform/cf/CFString.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Pop-ups of colour profiles: their choices come from the printer, so they
// accept names the PPD does not list.
constexpr std::string_view kProfilePopups[] = {"*KWSimulation", "*KWOutProfile", "*KWRGBOverride"};

// A profile name is kept as a choice keyword only when it fits this buffer.
constexpr std::size_t kProfileNameBufferSize = 64;

// A null on either side never matches. The first bytes are compared before calling strcmp.
bool SameKeyword(CString const* itemKeyword, char const* keyword) {
    char const* text = itemKeyword ? static_cast<char const*>(*itemKeyword) : nullptr;
    // Most keywords differ in their first byte: no call for those.
    return text && keyword && text[0] == keyword[0] && std::strcmp(text, keyword) == 0;
}

// A null item, or an item without a keyword, gives null.
char const* KeywordText(_PopupItem const* item) {
    return item && item->keyword ? static_cast<char const*>(*item->keyword) : nullptr;
}

// A new platform string of a keyword. PPD keywords are ASCII; a profile name
// taken as a keyword is UTF-8; any other bytes are read as Mac OS Roman,
// which takes every byte.
cf::String const* CreateKeywordString(char const* keyword) {
    // A null keyword becomes an empty string. The encodings are tried strictly in order: ASCII,
    // then UTF-8, then Mac OS Roman.
    std::string_view text = keyword ? keyword : "";
    if (cf::String const* s = cf::String::Create(text, platform::kTextEncodingASCII))
        return s;
    if (cf::String const* s = cf::String::CreateWithUTF8(text))
        return s;
    return cf::String::Create(text, platform::kTextEncodingMacRoman);
}

} // namespace

PPDXPopupControl::PPDXPopupControl(char const* keyword, cf::String const* localName,
                                   PointerList& controlFlags, bool visible, bool multipleSelection,
                                   bool installable, PointerList& items, CString* defaultKeyword,
                                   UIConstraints* constraints)
    : PPDXControl(keyword, localName, controlFlags, nullptr, 0, visible, constraints),
      mMultipleSelection(multipleSelection ? 1 : 0), mInstallable(installable ? 1 : 0),
      mDefaultKeyword(defaultKeyword) {
    mType = CNTL_POPUP;
    // Null entries are skipped and the list is emptied. The default is then selected only when it
    // has text, and it is later freed with delete because mDefaultInBlock stays false.
    TakeItems(items);
    if (mDefaultKeyword && static_cast<char const*>(*mDefaultKeyword))
        SetKeywordSelect(*mDefaultKeyword, true);
}

// Here the items and the default keyword may live in itemBlock. When defaultInBlock is set, the
// default keyword was built inside the block; it is later destroyed without being freed, and the
// block itself is freed with the items.
PPDXPopupControl::PPDXPopupControl(char const* keyword, cf::String const* localName,
                                   PointerList& controlFlags, bool visible, bool multipleSelection,
                                   bool installable, std::vector<_PopupItem*>&& items,
                                   void* itemBlock, CString* defaultKeyword,
                                   UIConstraints* constraints, bool defaultInBlock)
    : PPDXControl(keyword, localName, controlFlags, nullptr, 0, visible, constraints),
      mMultipleSelection(multipleSelection ? 1 : 0), mInstallable(installable ? 1 : 0),
      mDefaultKeyword(defaultKeyword), mDefaultInBlock(defaultInBlock && defaultKeyword),
      mItems(std::move(items)), mItemBlock(itemBlock) {
    mType = CNTL_POPUP;
    // Clearing the moved-from vector leaves the caller with a known empty list. Erasing nulls lets
    // every later loop dereference each item without checking.
    items.clear();
    std::erase(mItems, nullptr);
    if (mDefaultKeyword && static_cast<char const*>(*mDefaultKeyword))
        SetKeywordSelect(*mDefaultKeyword, true);
}

PPDXPopupControl::PPDXPopupControl(Settings& settings, int id, UIConstraints* constraints)
    : PPDXControl(settings, id, constraints) {
    mType = CNTL_POPUP;
    auto recordId = static_cast<std::uint32_t>(id);
    ControlRecords::ReadValueIfPresent(settings, tagPC_MultiSel, recordId, mMultipleSelection);
    mDefaultKeyword = GetSettingsString(&settings, tagPC_DefKeyWord, recordId);

    std::int64_t count = 0;
    ControlRecords::ReadValueIfPresent(settings, tagPC_ItemCount, recordId, count);
    // Records beyond the hundredth item would be the next control's.
    count = std::clamp<std::int64_t>(count, 0, kPopupMaxSavedItems);

    // Selection starts from the default keyword. Each item saved as selected replaces it, so the
    // last selected item wins. With items A, B and C, default A and B saved selected, B ends up
    // selected.
    char const* toSelect = mDefaultKeyword ? static_cast<char const*>(*mDefaultKeyword) : nullptr;
    for (std::int64_t k = 0; k < count; ++k) {
        std::uint32_t itemId = ControlRecords::ItemRecordId(id, k);
        // An item id of 0 means no record id exists for this index, so loading stops at that item.
        if (itemId == 0)
            break;
        auto* item = new (std::nothrow) _PopupItem;
        if (!item)
            break;
        item->keyword = GetSettingsString(&settings, tagPC_ItemKeyWord, itemId);
        item->AdoptLocalName(GetSettingsCFString(&settings, tagPC_ItemCFUserName, itemId));
        // The platform-string name is preferred. When it is absent, the plain saved name is
        // converted from the system encoding, and its CString is deleted once converted.
        if (!item->LocalName()) {
            if (CString* name = GetSettingsString(&settings, tagPC_ItemUserName, itemId)) {
                item->AdoptLocalName(cf::String::Create(static_cast<char const*>(*name),
                                                        platform::SystemTextEncoding()));
                delete name;
            }
        }
        // ReadBuffer also fills in psLength.
        item->psData =
            ControlRecords::ReadBuffer(settings, tagPC_ItemPSData, itemId, item->psLength);
        ControlRecords::ReadValueIfPresent(settings, tagPC_ItemSelected, itemId, item->selected);
        if (item->selected != 0 && KeywordText(item))
            toSelect = KeywordText(item);
        mItems.push_back(item);
    }
    if (toSelect) {
        // The text may belong to the default keyword, which selection never replaces.
        std::string keyword(toSelect);
        SetKeywordSelect(keyword.c_str(), true);
    }
}

PPDXPopupControl::~PPDXPopupControl() {
    // The default keyword is released first because it may live in the item block, which
    // DeleteItems frees.
    ReleaseDefaultKeyword();
    DeleteItems();
}

void PPDXPopupControl::ReleaseDefaultKeyword() {
    // For a default built in the block, only the destructor runs; its storage goes when the block
    // is freed.
    if (mDefaultInBlock)
        mDefaultKeyword->~CString();
    else
        delete mDefaultKeyword;
    mDefaultKeyword = nullptr;
    mDefaultInBlock = false;
}

void PPDXPopupControl::DeleteItems() {
    // Most parsed items go with their block without a call each.
    for (_PopupItem* item : mItems)
        if (!item->HoldsNothingApart())
            delete item;
    // Swapping with an empty vector frees the capacity as well as the pointers. The cursor and the
    // current item are then reset, because their indices would point into the old list.
    std::vector<_PopupItem*>().swap(mItems);
    ::operator delete(mItemBlock);
    mItemBlock = nullptr;
    mItemCursor = kNoItem;
    mCurrentItem = kNoItem;
}

void PPDXPopupControl::TakeItems(PointerList& items) {
    // The list is emptied after the transfer, so it no longer refers to items this control now
    // owns. Null entries are skipped.
    mItems.reserve(mItems.size() + items.Size());
    for (ConstPointerListItr it = items.Begin(); it != items.End(); ++it) {
        if (*it)
            mItems.push_back(static_cast<_PopupItem*>(const_cast<void*>(*it)));
    }
    items.MakeEmpty();
}

_PopupItem* PPDXPopupControl::FirstItem() {
    // FirstItem and NextItem share one cursor, so only one walk over the items can run at a time.
    mItemCursor = 0;
    return mItems.empty() ? nullptr : mItems.front();
}

_PopupItem* PPDXPopupControl::NextItem() {
    // Once the cursor reaches the end, it stays there and every later call returns null.
    if (mItemCursor >= mItems.size())
        return nullptr;
    if (++mItemCursor >= mItems.size())
        return nullptr;
    return mItems[mItemCursor];
}

void PPDXPopupControl::AppendPopupItem(_PopupItem* item) {
    if (item)
        mItems.push_back(item);
}

_PopupItem* PPDXPopupControl::CurrentItem() const {
    // An index of kNoItem, or one past the end, gives no current item.
    return mCurrentItem < mItems.size() ? mItems[mCurrentItem] : nullptr;
}

char const* PPDXPopupControl::CurrentKeyword() const {
    return KeywordText(CurrentItem());
}

long PPDXPopupControl::GetValue() const {
    // Returns the 1-based position of the first selected item, or 0 when none is selected. With
    // three items and the second selected, it returns 2.
    for (std::size_t k = 0; k < mItems.size(); ++k) {
        if (mItems[k]->selected != 0)
            return static_cast<long>(k) + 1;
    }
    return 0;
}

void PPDXPopupControl::SetValue(long position) {
    if (mItems.empty())
        return;
    // Positions are 1-based. Exactly the named item is selected and every other item is cleared,
    // so position 0 clears all of them. An empty list leaves everything unchanged.
    for (std::size_t k = 0; k < mItems.size(); ++k) {
        _PopupItem* item = mItems[k];
        if (static_cast<long>(k) + 1 == position) {
            item->selected = 1;
            mCurrentItem = k;
        } else {
            item->selected = 0;
        }
    }
    // A position that names no item leaves the earlier current item, which is reported again.
    if (CurrentItem())
        UpdateKVCache(Keyword(), CurrentKeyword());
}

long PPDXPopupControl::DefaultValue() const {
    char const* defaultKeyword = GetDefaultKeyword();
    if (!defaultKeyword)
        return 0;
    // Returns the 1-based position of the first item whose keyword equals the default keyword.
    // When nothing matches, it returns 0, and ResetToDefaultValue then clears every selection.
    for (std::size_t k = 0; k < mItems.size(); ++k) {
        if (SameKeyword(mItems[k]->keyword, defaultKeyword))
            return static_cast<long>(k) + 1;
    }
    return 0;
}

char const* PPDXPopupControl::GetDefaultKeyword() const {
    return mDefaultKeyword ? static_cast<char const*>(*mDefaultKeyword) : nullptr;
}

void PPDXPopupControl::ResetToDefaultValue() {
    SetValue(DefaultValue());
}

bool PPDXPopupControl::SetKeywordSelect(char const* keyword, bool select) {
    if (!keyword || mItems.empty())
        return false;
    bool found = false;
    // With single selection, every other item is cleared, and when keywords repeat the last match
    // becomes current. With multiple selection, the loop stops at the first match and leaves the
    // other items as they are. The current item moves even when select is false.
    for (std::size_t k = 0; k < mItems.size(); ++k) {
        _PopupItem* item = mItems[k];
        if (SameKeyword(item->keyword, keyword)) {
            item->selected = select ? 1 : 0;
            mCurrentItem = k;
            found = true;
            if (mMultipleSelection)
                break;
        } else if (!mMultipleSelection) {
            item->selected = 0;
        }
    }
    // The cache is updated with the requested keyword even when no item matched.
    UpdateKVCache(Keyword(), keyword);
    return found;
}

bool PPDXPopupControl::HasKeyword(char const* keyword) const {
    for (_PopupItem const* item : mItems) {
        if (SameKeyword(item->keyword, keyword))
            return true;
    }
    return false;
}

bool PPDXPopupControl::IsKeywordSelected(char const* keyword) const {
    if (!keyword)
        return false;
    for (_PopupItem const* item : mItems) {
        if (item->selected != 0 && SameKeyword(item->keyword, keyword))
            return true;
    }
    return false;
}

long PPDXPopupControl::GetKeywordPSData(char const* keyword, unsigned char* out) {
    if (!keyword)
        return 0;
    // Only the first matching item's data is used. A negative stored length is set to 0 in the
    // item itself.
    for (_PopupItem* item : mItems) {
        if (!SameKeyword(item->keyword, keyword))
            continue;
        if (item->psLength < 0)
            item->psLength = 0;
        // Without a control keyword nothing is generated, even for a matching item.
        if (!Keyword())
            return 0;
        return GeneratePSOutputData(out, item->psData, static_cast<long>(item->psLength), keyword,
                                    true);
    }
    return 0;
}

long PPDXPopupControl::PostScript(unsigned char* out) {
    char const* keyword = CurrentKeyword();
    return keyword ? GetKeywordPSData(keyword, out) : 0;
}

char const* PPDXPopupControl::GetKeywordLocalName(char const* keyword) {
    _PopupItem* found = nullptr;
    // The loop does not stop, so when keywords repeat, the last match's name is returned.
    for (_PopupItem* item : mItems) {
        if (SameKeyword(item->keyword, keyword))
            found = item;
    }
    return found ? found->displayName() : nullptr;
}

cf::String const* PPDXPopupControl::GetKeywordCFLocalName(char const* keyword) const {
    cf::String const* found = nullptr;
    // As with the plain name, the last matching item wins. The string stays owned by the item.
    for (_PopupItem const* item : mItems) {
        if (SameKeyword(item->keyword, keyword))
            found = item->LocalName();
    }
    return found;
}

cf::String const* PPDXPopupControl::GetKeywordLocalNameAtIndex(long index) {
    if (index >= 0 && index < ItemCount()) {
        if (cf::String const* name = mItems[static_cast<std::size_t>(index)]->LocalName())
            return name;
    }
    // An index out of range, or an item without a name, resets the selection to the default as a
    // side effect. The returned string is owned by the control and stays valid until the next such
    // fallback replaces it.
    ResetToDefaultValue();
    mIndexFallback.reset(CopyCurrentControlValueString());
    return mIndexFallback.get();
}

cf::String const* PPDXPopupControl::CopyCurrentControlValueString() {
    // The current item's keyword is used, otherwise the default keyword. With neither, the result
    // is an empty string.
    if (CurrentItem())
        return CreateKeywordString(CurrentKeyword());
    return CreateKeywordString(GetDefaultKeyword());
}

bool PPDXPopupControl::IsProfilePopup() const {
    char const* keyword = Keyword();
    if (!keyword)
        return false;
    // The comparison is exact, through string_view equality.
    return std::find(std::begin(kProfilePopups), std::end(kProfilePopups), keyword) !=
           std::end(kProfilePopups);
}

void PPDXPopupControl::SetCurrentControlWithCFString(cf::String const* value) {
    if (!value)
        return;
    // A value that cannot be had in the system encoding names no choice.
    CString valueText(value);
    char const* valueBytes = valueText;
    bool profile = IsProfilePopup();

    for (std::size_t k = 0; k < mItems.size(); ++k) {
        _PopupItem const* item = mItems[k];
        bool keywordMatch = SameKeyword(item->keyword, valueBytes);
        cf::String const* name = profile ? item->LocalName() : nullptr;
        bool nameMatch = name && name->Compare(*value, true) == 0;
        if (keywordMatch || nameMatch) {
            SetValue(static_cast<long>(k) + 1);
            return;
        }
    }
    if (!profile)
        return;

    // A profile the PPD does not list becomes a choice of its own.
    std::string utf8 = value->ToUTF8();
    // A name must be shorter than kProfileNameBufferSize bytes and contain no zero byte, because
    // c_str() would cut it at that byte.
    if (utf8.size() >= kProfileNameBufferSize || utf8.find('\0') != std::string::npos)
        return;
    auto* item = new (std::nothrow) _PopupItem(utf8.c_str(), nullptr, nullptr, 0);
    if (!item)
        return;
    item->AdoptLocalName(cf::String::CreateCopy(*value));
    AppendPopupItem(item);
    // If the new keyword cannot be selected, the selection falls back to the default.
    if (!SetKeywordSelect(utf8.c_str(), true))
        SetValue(DefaultValue());
}

bool PPDXPopupControl::Rebuild(char const* localName, PointerList& items, CString* defaultKeyword) {
    // A control with no current item is left as it is, and false is returned.
    if (!CurrentItem())
        return false;
    // The current keyword is copied because its text is freed with the old items.
    std::string remembered = CurrentKeyword() ? CurrentKeyword() : "";
    bool hadKeyword = CurrentKeyword() != nullptr;

    char const* userName = UserName();
    // The user name is replaced only when the new name differs from the current one and converts
    // to a platform string.
    if (localName && (!userName || std::strcmp(userName, localName) != 0)) {
        cf::Ref<cf::String const> name(
            cf::String::Create(localName, platform::SystemTextEncoding()));
        if (name)
            SetCFStringUserName(name.get());
    }

    // The current item goes with the old items.
    ReleaseDefaultKeyword();
    DeleteItems();
    TakeItems(items);

    // The new default is now owned by this control and will be freed with delete, since
    // ReleaseDefaultKeyword cleared mDefaultInBlock.
    mDefaultKeyword = defaultKeyword;
    if (GetDefaultKeyword())
        SetKeywordSelect(GetDefaultKeyword(), true);
    // Selecting a choice the new list lacks would clear the default just
    // selected (and report a choice that does not exist).
    if (hadKeyword && HasKeyword(remembered.c_str()))
        SetKeywordSelect(remembered.c_str(), true);
    return true;
}

std::int32_t PPDXPopupControl::Save(Settings& settings, int const& id) {
    std::int32_t result = PPDXControl::Save(settings, id);
    if (result != 0)
        return result;
    auto recordId = static_cast<std::uint32_t>(id);
    if ((result = ControlRecords::AddMarker(settings, tagPopupControl, recordId)) != 0)
        return result;
    if ((result =
             ControlRecords::AddValue(settings, tagPC_MultiSel, recordId, mMultipleSelection)) != 0)
        return result;
    if (GetDefaultKeyword() &&
        (result = ControlRecords::AddText(settings, tagPC_DefKeyWord, recordId,
                                          GetDefaultKeyword())) != 0)
        return result;
    if (mItems.empty())
        return 0;

    // At most kPopupMaxSavedItems items are saved. The last id is checked before any item record
    // is written, so running out of ids writes no item records and returns kSettingsBadParam.
    std::int64_t count = std::min(ItemCount(), kPopupMaxSavedItems);
    if (ControlRecords::ItemRecordId(id, count - 1) == 0)
        return kSettingsBadParam;
    if ((result = ControlRecords::AddValue(settings, tagPC_ItemCount, recordId, count)) != 0)
        return result;
    for (std::int64_t k = 0; k < count; ++k) {
        _PopupItem const* item = mItems[static_cast<std::size_t>(k)];
        std::uint32_t itemId = ControlRecords::ItemRecordId(id, k);
        // Each item saves its keyword, its name converted to external bytes, its PostScript data
        // and its selection. A missing keyword, name or data is skipped, and the first nonzero
        // status stops the save.
        if (KeywordText(item) && (result = ControlRecords::AddText(settings, tagPC_ItemKeyWord,
                                                                   itemId, KeywordText(item))) != 0)
            return result;
        if (cf::String const* name = item->LocalName()) {
            std::vector<std::uint8_t> external = CFStringToExternal(name);
            if ((result = ControlRecords::AddBytes(settings, tagPC_ItemCFUserName, itemId,
                                                   external.data(), external.size())) != 0)
                return result;
        }
        if (item->psData && item->psLength > 0 &&
            (result = ControlRecords::AddBytes(settings, tagPC_ItemPSData, itemId, item->psData,
                                               static_cast<std::uint64_t>(item->psLength))) != 0)
            return result;
        if ((result = ControlRecords::AddValue(settings, tagPC_ItemSelected, itemId,
                                               item->selected)) != 0)
            return result;
    }
    return 0;
}

std::int32_t PPDXPopupControl::Restore(Settings& settings, int id) {
    // Only the selections of items already present are restored, matched by position rather than
    // by keyword.
    if (mItems.empty())
        return 0;
    std::int32_t result = 0;
    std::string remembered;
    bool haveRemembered = false;
    for (std::int64_t k = 0; k < ItemCount() && k < kPopupMaxSavedItems; ++k) {
        _PopupItem* item = mItems[static_cast<std::size_t>(k)];
        std::uint32_t itemId = ControlRecords::ItemRecordId(id, k);
        if (itemId == 0)
            break;
        bool read = false;
        std::int32_t status =
            ControlRecords::ReadValue(settings, tagPC_ItemSelected, itemId, item->selected, read);
        // An item saved without its selection keeps the one it has.
        if (status == kSettingsItemNotFound)
            continue;
        if (status != 0) {
            result = status;
            break;
        }
        // The last item read as selected is remembered. Selecting it at the end, in
        // single-selection mode, clears any other item the records marked.
        if (read && item->selected != 0 && KeywordText(item)) {
            remembered = KeywordText(item);
            haveRemembered = true;
        }
    }
    // When a read fails, the selection flags already read stay in the items, but no final
    // selection is made, and the status is returned.
    if (haveRemembered && result == 0)
        SetKeywordSelect(remembered.c_str(), true);
    return result;
}
