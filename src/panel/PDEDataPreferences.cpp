// PDEData: the values that are not PPD options in the print settings, and the
// per-printer watermark and quick-access preferences.
#include "panel/PDEData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "joboutput/KWOWatermark.h"
#include "panel/UI_PanelTree.h"
#include "platform/cf/CFArray.h"
#include "platform/cf/CFString.h"
#include "platform/printing/PrintSettings.h"
#include "printercomm/KWOSolvanePrinterPList.h"
#include "printercomm/SDMConversions.h"

namespace {

// Print settings keys: the saved pair count sits under ".MMKey", and pair i under "MMKey" and
// "MMValue" followed by i.
constexpr const char* kFirstPageKey = "WatermarkFirstPageInfo";
constexpr const char* kSelectedWatermarkKey = ".SelectedWatermarkKey";
constexpr const char* kSavedPairCountKey = ".MMKey";

// UTF-8 cut to `limit` bytes without splitting a character.
std::string Cut(std::string text, std::size_t limit) {
    if (text.size() <= limit)
        return text;
    std::size_t length = limit;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    text.resize(length);
    return text;
}

// For example, ("MMKey", 3) gives "MMKey3".
std::string Numbered(const char* prefix, int index) {
    return prefix + std::to_string(index);
}

// Texts in slots of the blob size, each terminated.
std::vector<char> Slots(const std::vector<std::string>& texts) {
    // Zero-filled, so each slot ends in at least one zero byte; for example, three watermarks take
    // 3072 bytes and the second starts at byte 1024.
    std::vector<char> slots(texts.size() * PDEData::kBlobSlotSize, '\0');
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string text = Cut(texts[i], PDEData::kBlobSlotSize - 1);
        std::memcpy(slots.data() + i * PDEData::kBlobSlotSize, text.data(), text.size());
    }
    return slots;
}

// The texts of blob `id` for the printer; empty when there are none.
std::vector<std::string> BlobTexts(const KWOSolvanePrinterPList* list, const std::string& printer,
                                   int id) {
    // Empty as well when there is no list, no printer name, or the blob cannot be read; array
    // entries that are not strings are skipped.
    std::vector<std::string> texts;
    if (!list || printer.empty())
        return texts;
    auto array = cf::Adopt(cf::MutableArray::Create());
    if (!list->GetDataBlob(printer, id, *array))
        return texts;
    for (std::size_t i = 0; i < array->Count(); ++i)
        if (auto* text = array->GetValueAtIndexAs<cf::String>(i))
            texts.push_back(text->ToUTF8());
    return texts;
}

} // namespace

// Returns -1 without print settings; otherwise writes the first-page flag (1 only for a
// first-page-only selected watermark), the selected index or -1, the pair count, then each pair
// cut to 255 bytes with a null text stored as "".
std::int32_t PDEData::SaveNonPSSettings() {
    if (!mPrintSettings)
        return -1;
    KWOWatermark* selected = SelectedWatermark();
    mPrintSettings->SetInteger(kFirstPageKey, selected && selected->FirstPageOnly() ? 1 : 0);
    mPrintSettings->SetInteger(kSelectedWatermarkKey, selected ? mWatermarks->selected : -1);
    mPrintSettings->SetInteger(kSavedPairCountKey, mSavedPairCount);
    // Entries past the count left by an earlier, larger save are never read back, because restore
    // reads only the stored count.
    for (int i = 0; i < mSavedPairCount; ++i) {
        const KeyValuePair& pair = mSavedPairs[i];
        std::string key = pair.szKey ? SDMUTF8FromWide(pair.szKey) : std::string();
        std::string value = pair.szValue ? SDMUTF8FromWide(pair.szValue) : std::string();
        mPrintSettings->SetString(Numbered("MMKey", i), Cut(key, kMaxSettingTextBytes));
        mPrintSettings->SetString(Numbered("MMValue", i), Cut(value, kMaxSettingTextBytes));
    }
    return 0;
}

std::int32_t PDEData::RestoreNonPSSettings() {
    if (!mPrintSettings)
        return -1;

    // Only a watermark the printer still has can be selected.
    mWatermarks->selected = -1;
    if (auto index = mPrintSettings->GetNumber(kSelectedWatermarkKey)) {
        auto stored =
            static_cast<double>(BlobTexts(mPrinterList.get(), mPrinterName, kWatermarkBlob).size());
        if (*index >= 0 && *index < stored)
            mWatermarks->selected = static_cast<std::int32_t>(*index);
    }
    // Applied only when a watermark is selected; a stored 1 gives "True" and any other number
    // "False".
    if (auto firstPage = mPrintSettings->GetNumber(kFirstPageKey))
        if (KWOWatermark* selected = SelectedWatermark())
            selected->SetFirstPageOnly(std::wstring_view(*firstPage == 1 ? L"True" : L"False"));

    // Each special pair's key names its own settings entry; a missing entry gives L"-1", and
    // values are cut to 511 wide characters and terminated.
    for (SpecialPair& pair : mSpecialPairs) {
        auto value = mPrintSettings->GetString(SDMUTF8FromWide(pair.szKey));
        std::wstring wide = value ? SDMWideFromUTF8(*value) : std::wstring(L"-1");
        std::size_t length = std::min(wide.size(), kSpecialValueSize - 1);
        std::wmemcpy(pair.szValue, wide.data(), length);
        pair.szValue[length] = L'\0';
    }

    // Freed first, so the restored pairs replace the table rather than add to it.
    FreeSavedPairs();
    auto count = mPrintSettings->GetNumber(kSavedPairCountKey);
    // A missing or non-positive count gives 0 and the count is clamped to 2048 and truncated, so
    // 5000 becomes 2048 and 2.7 becomes 2; missing key or value entries become empty strings.
    int wanted =
        count && *count > 0 ? static_cast<int>(std::min<double>(*count, kMaxSavedPairs)) : 0;
    for (int i = 0; i < wanted; ++i) {
        auto key = mPrintSettings->GetString(Numbered("MMKey", i));
        auto value = mPrintSettings->GetString(Numbered("MMValue", i));
        AddSavedPair(SDMWideFromUTF8(Cut(key.value_or(""), kMaxSettingTextBytes)),
                     SDMWideFromUTF8(Cut(value.value_or(""), kMaxSettingTextBytes)));
    }
    return 0;
}

bool PDEData::SaveWatermarksToPreferences() {
    // With no watermarks nothing is written, so the earlier stored blob for the printer stays.
    if (mPrinterName.empty() || mWatermarks->count < 1 || !mPrinterList)
        return false;
    std::vector<std::string> texts;
    for (int i = 0; i < mWatermarks->count; ++i)
        texts.emplace_back(mWatermarks->watermarks[i]->Definition());
    std::vector<char> slots = Slots(texts);
    if (!mPrinterList->AddDataBlob(mPrinterName, static_cast<int>(texts.size()), kWatermarkBlob,
                                   slots.data()))
        return false;
    return mPrinterList->Save();
}

// Returns false and keeps the current table when nothing is stored; otherwise replaces the table,
// stopping at the first watermark AddWatermark refuses once 99 are held.
bool PDEData::GetWatermarksFromPreferences() {
    std::vector<std::string> texts = BlobTexts(mPrinterList.get(), mPrinterName, kWatermarkBlob);
    if (texts.empty())
        return false;
    DeleteWatermarks();
    for (const std::string& text : texts)
        if (!AddWatermark(new KWOWatermark(std::string_view(Cut(text, kBlobSlotSize - 1)))))
            break;
    // A selection that points past the reloaded table is cleared.
    if (mWatermarks->selected >= mWatermarks->count)
        mWatermarks->selected = -1;
    return true;
}

// Unlike watermarks, an empty shortcut list is still written, with count 0 and no data, so it
// replaces the stored list.
bool PDEData::SetPPDShortcuts(const UIPanelTree& tree) {
    if (mPrinterName.empty() || !mPrinterList)
        return false;
    std::vector<std::string> keywords;
    for (int i = 0; i < tree.shortcutCount; ++i)
        keywords.emplace_back(tree.shortcuts[i].keyword);
    std::vector<char> slots = Slots(keywords);
    if (!mPrinterList->AddDataBlob(mPrinterName, static_cast<int>(keywords.size()), kShortcutBlob,
                                   keywords.empty() ? nullptr : slots.data()))
        return false;
    return mPrinterList->Save();
}

// Returns false and leaves the tree as it is when nothing is stored; otherwise it returns true
// even if no shortcut was added.
bool PDEData::GetPPDShortcuts(UIPanelTree& tree) {
    std::vector<std::string> keywords = BlobTexts(mPrinterList.get(), mPrinterName, kShortcutBlob);
    if (keywords.empty())
        return false;
    tree.ClearShortcuts();
    PPDXControls* controls = mPPD ? mPPD->GetControls() : nullptr;
    for (const std::string& stored : keywords) {
        // Cut by bytes to the tree's keyword room before the lookup.
        std::string keyword = stored.substr(0, UIPanelTree::kKeywordSize - 1);
        CNTL_TYPE type;
        PPDXControl* control = controls ? controls->Find(keyword.c_str(), type, true) : nullptr;
        // Keywords whose control IsValidBasicPanelControl rejects are skipped; the first shortcut
        // the tree refuses ends the loop.
        if (!IsValidBasicPanelControl(control))
            continue;
        const char* userName = control->UserName();
        if (!tree.AddShortcut(keyword, userName ? userName : ""))
            break;
    }
    return true;
}
