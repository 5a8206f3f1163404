// UI_Panel: the key/value lists to and from the job-properties module, the
// watermark table in the exchange block, and the job notes that carry the
// two-way options.
#include "panel/UI_Panel.h"

#include "KWOUtils/CString.h"
#include "PPDX/PPDObjects/Controls/PPDXControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/Controls/_PopupItem.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "joboutput/KWOWatermark.h"
#include "panel/ControlValueText.h"
#include "panel/ControlsView.h"
#include "panel/PDEBundle.h"
#include "panel/PDEData.h"
#include "platform/Log.h"
#include "platform/cf/CFString.h"
#include "platform/printing/PrintSettings.h"
#include "printercomm/SDMConversions.h"
#include "printercomm/SharedMemoryList.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

namespace {

// With two-way on, these three travel as job notes instead of control values.
// makeJobNotesForSpecialControls, GetDefaultSettings and SetUpdatedSettings each walk this list.
constexpr const char* kTintguardKeywords[] = {"*KWOutProfile", "*KWSimulation",
                                              "*KWRGBOverride"};
// Every value sent to or taken from the module is cut to this many bytes with CutUTF8.
constexpr std::size_t kValueLimit = 1023; // bytes of one value
// Applied in SetUpdatedSettings after the "*" is added, so the star counts toward the 64.
constexpr std::size_t kKeywordLimit = 64; // characters of one keyword

// Cut before the first UTF-8 character that does not fit whole.
std::string CutUTF8(std::string text, std::size_t limit) {
    // Example with limit 4 and "abcé" (bytes a b c C3 A9, size 5): text[4] is the continuation
    // byte A9, so end steps back to 3, where C3 is a lead byte. The result is "abc". The byte at
    // index limit is always in range here because size is above limit.
    if (text.size() <= limit)
        return text;
    std::size_t end = limit;
    // The byte at index limit is the first one dropped; walking back over continuation bytes lands
    // on the lead byte of the split character, so the cut falls before it.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

// Empty when the control has no value string; otherwise the value cut to kValueLimit.
std::optional<std::string> ValueString(PPDXControl* control) {
    std::optional<std::string> value = ControlValueString(control);
    if (value)
        value = CutUTF8(std::move(*value), kValueLimit);
    return value;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr clamps to the text's size, so a text shorter than the prefix simply compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool Is(const char* keyword, const char* text) {
    // A null keyword never matches.
    return keyword && std::strcmp(keyword, text) == 0;
}

wchar_t* AllocWide(std::wstring_view text) {
    // calloc of size + 1 zeroes the terminator. On allocation failure null is returned, which
    // leaves that key or value null in the list.
    auto* out = static_cast<wchar_t*>(std::calloc(text.size() + 1, sizeof(wchar_t)));
    if (out)
        std::wmemcpy(out, text.data(), text.size());
    return out;
}

// Pairs collected in order, handed over as one list.
class ListBuilder {
public:
    // Pairs keep insertion order, so Size() taken before an Add is the index that pair gets;
    // GetDefaultSettings relies on this for the installed option indexes.
    void Add(std::string_view key, std::string_view value) {
        mPairs.emplace_back(SDMWideFromUTF8(key), SDMWideFromUTF8(value));
    }
    void AddWide(std::wstring_view key, std::wstring_view value) {
        mPairs.emplace_back(std::wstring(key), std::wstring(value));
    }
    std::size_t Size() const { return mPairs.size(); }

    void Fill(SDMKeyValueList* list) const {
        // The list is reset first, so with no pairs or a failed allocation the caller gets count 0
        // and null pairs.
        list->count = 0;
        list->pairs = nullptr;
        if (mPairs.empty())
            return;
        auto* pairs = static_cast<SDMKeyValue*>(std::calloc(mPairs.size(), sizeof(SDMKeyValue)));
        if (!pairs) {
            platform::Log("UI_Panel: no memory for the settings list");
            return;
        }
        list->pairs = pairs;
        for (const auto& [key, value] : mPairs) {
            // count grows once per filled slot, so it always equals the number of entries written,
            // even if a key or value inside one could not be allocated.
            SDMKeyValue& pair = pairs[list->count++];
            pair.key = AllocWide(key);
            pair.value = AllocWide(value);
        }
    }

private:
    std::vector<std::pair<std::wstring, std::wstring>> mPairs;
};

} // namespace

// Returns null when there is no document, no control set or no keyword. An existing note with
// exactly that keyword is returned as is; only a missing one is built with empty notes and handed
// to the document in the FPKWNotes group.
PPDXJobNote* UI_Panel::FindOrCreateJobNote(const char* keyword) {
    KWOPPD* document = mData ? mData->Document() : nullptr;
    if (!document || !document->GetControls() || !keyword)
        return nullptr;
    bool exact = true;
    if (PPDXJobNote* note = document->GetControls()->FindJobNote(keyword, exact))
        return note;
    auto name = cf::Adopt(cf::String::CreateWithUTF8(""));
    PointerList noFlags;
    CString language("UTF-8");
    auto* notes = new (std::nothrow) CString("");
    auto* note = new (std::nothrow) PPDXJobNote(keyword, name.get(), noFlags, nullptr, 0, notes,
                                                &language, true, 700, 0, 0);
    // When the note cannot be built, the notes string it would have taken is freed here, since
    // nothing else holds it.
    if (!note) {
        delete notes;
        return nullptr;
    }
    document->PPDSetupControl("FPKWNotes", note);
    return note;
}

// Runs only with two-way on. For each listed keyword that PDEData flags as special, a missing
// control ends the whole loop (return, not continue), so later keywords are left as they are. A
// control with no value is reset to its default and read again; still nothing means it is skipped.
void UI_Panel::makeJobNotesForSpecialControls() {
    if (!BidiOn())
        return;
    for (const char* keyword : kTintguardKeywords) {
        if (!PDEData::isSpecialTintguardControl(keyword))
            continue;
        PPDXControl* control = FindControl(keyword);
        if (!control)
            return;
        std::optional<std::string> value = ValueString(control);
        if (!value) {
            control->ResetToDefaultValue();
            value = ValueString(control);
        }
        if (!value)
            continue;
        // A popup gets the value added as an item named by the value itself and selected, so it
        // shows the value even when the value is not one of its own items.
        if (auto* popup = dynamic_cast<PPDXPopupControl*>(control)) {
            auto name = cf::Adopt(cf::String::CreateWithUTF8(*value));
            popup->AppendPopupItem(new (std::nothrow)
                                       _PopupItem(value->c_str(), name.get(), nullptr, 0));
            popup->SetKeywordSelect(value->c_str(), true);
        }
        if (PPDXJobNote* note = FindOrCreateJobNote(keyword)) {
            auto text = cf::Adopt(cf::String::CreateWithUTF8(*value));
            note->SetUTF8Notes(text.get());
        }
    }
}

// Pairs go out in this order: control values, CustomPrintSize, custom paper, two-way notes,
// watermark, special pairs, copies, orientation when there is no control for it, and saved pairs.
void UI_Panel::GetDefaultSettings(SDMKeyValueList* list) {
    if (!list)
        return;
    list->count = 0;
    list->pairs = nullptr;
    KWOPPD* document = mData ? mData->Document() : nullptr;
    if (!document || !document->GetControls())
        return;
    PPDXControls* controls = document->GetControls();
    const bool bidi = BidiOn();
    // Needs both the data's flag and a stored size text. Then the *PageSize control is skipped and
    // PageSize=Custom plus CustomPageSize are sent in its place.
    const bool customPaper = mData->CustomPaper() && mCustomSizeText.has_value();
    ListBuilder entries;
    std::string installed;
    // The block's installed list is emptied before the walk and rewritten after it, so indexes
    // never mix with those of an earlier call.
    if (mBlock)
        SetSharedListFieldText(mBlock->installedOptionList, "");

    CNTL_TYPE type = CNTL_NONE;
    for (PPDXControl* control = controls->First(type); control; control = controls->Next(type)) {
        const char* keyword = control->Keyword();
        if (!keyword)
            continue;
        // With two-way on these controls are left out here and sent from their job notes further
        // down.
        if (bidi && PDEData::isSpecialTintguardControl(keyword))
            continue;
        // *CustomPrintSize is always sent later under its own rule.
        if (Is(keyword, "*CustomPrintSize") || (customPaper && Is(keyword, "*PageSize")))
            continue;
        // With two-way on, a dynamic popup still at its default value is not sent.
        if (bidi && control->IsDynamic())
            if (auto* popup = dynamic_cast<PPDXPopupControl*>(control))
                if (popup->GetValue() == popup->DefaultValue())
                    continue;
        PPDXElement* parent = control->GetParent();
        if (parent && Is(parent->Keyword(), "KWPPInstallableOptions")) {
            // The index is that of the entry added just below. Example: with entries 0 to 4
            // already built, "5," is appended, giving something like "2,5,". The strict "<" keeps
            // room for the field's terminator.
            std::string index = std::to_string(entries.Size()) + ",";
            // Whole indexes only: a cut one would name another entry.
            if (installed.size() + index.size() < sizeof(SharedMemoryList::installedOptionList))
                installed += index;
            else
                platform::Log("UI_Panel: no room for the installed option %s", keyword);
        }
        // keyword + 1 drops the first character, so "*PageSize" goes out as "PageSize". A control
        // without a value sends "".
        entries.Add(keyword + 1, ValueString(control).value_or(""));
    }
    if (mBlock)
        SetSharedListFieldText(mBlock->installedOptionList, installed);

    // The value is "False" unless *KWPrintSize's value equals "CustomPrintSize", compared without
    // regard to case.
    if (PPDXControl* customPrintSize = FindControl("*CustomPrintSize")) {
        std::string value = "False";
        std::optional<std::string> printSize = ValueString(FindControl("*KWPrintSize"));
        if (printSize && strcasecmp(printSize->c_str(), "CustomPrintSize") == 0)
            value = ValueString(customPrintSize).value_or("");
        entries.Add("CustomPrintSize", value);
    }
    if (customPaper) {
        entries.Add("PageSize", "Custom");
        entries.Add("CustomPageSize", *mCustomSizeText);
    }
    if (bidi) {
        // The notes stand in for the controls skipped in the walk; a keyword without a note is
        // left out.
        bool exact = true;
        for (const char* keyword : kTintguardKeywords)
            if (PPDXJobNote* note = controls->FindJobNote(keyword, exact))
                entries.Add(keyword + 1, note->GetNotes() ? note->GetNotes() : "");
    }

    PDEData::WatermarkTable& table = mData->Watermarks();
    KWOWatermark* selected = mData->SelectedWatermark();
    // 1-based, 0 for none. Example: table.selected 2 goes out as "3"; SetUpdatedSettings turns it
    // back into 2.
    entries.Add("*KW_WATERMARK", std::to_string(selected ? table.selected + 1 : 0));
    std::string firstPage = "False";
    if (selected) {
        std::optional<double> stored;
        if (mData->PrintSettings())
            stored = mData->PrintSettings()->GetNumber("WatermarkFirstPageInfo");
        // A stored print setting wins over the watermark's own flag and is also written back into
        // the watermark.
        if (stored) {
            selected->SetFirstPageOnly(*stored != 0);
            firstPage = *stored != 0 ? "True" : "False";
        } else {
            firstPage = selected->FirstPageOnly() ? "True" : "False";
        }
    }
    entries.Add("*KW_WATERMARK_FIRSTPAGEONLY", firstPage);

    // Every special slot is sent, whatever it holds.
    for (int i = 0; i < PDEData::kSpecialPairCount; ++i) {
        const PDEData::SpecialPair& pair = mData->SpecialPairs()[i];
        entries.AddWide(pair.szKey, pair.szValue);
    }
    // The host's copy count goes out under two keys with one value.
    std::string copies = std::to_string(mData->GetNumCopiesFromOS());
    entries.Add("*KW_COPIES", copies);
    entries.Add("num copies", copies);
    // Only without a control: the host's orientation is stored in the data, then 1 and 3 map to
    // Portrait and any other value to Landscape.
    if (!FindControl("*KWOrientation")) {
        mData->SetOrientation(mData->GetPageOrientationFromOS());
        int orientation = mData->Orientation();
        entries.Add("*KWOrientation",
                    orientation == 1 || orientation == 3 ? "Portrait" : "Landscape");
    }
    // These are the pairs SetUpdatedSettings kept for the module; they go back unchanged, with a
    // missing value sent as "".
    for (int i = 0; i < mData->SavedPairCount(); ++i) {
        const PDEData::KeyValuePair& pair = mData->SavedPairs()[i];
        if (pair.szKey)
            entries.AddWide(pair.szKey, pair.szValue ? pair.szValue : L"");
    }
    entries.Fill(list);
}

void UI_Panel::SetUpdatedSettings(const SDMKeyValueList* list) {
    if (!mData)
        return;
    // Saved pairs are dropped first, so afterwards only this list's ones remain. A missing list or
    // document just redraws.
    mData->FreeSavedPairs();
    KWOPPD* document = mData->Document();
    if (!list || !list->pairs || !document) {
        DrawUserPane();
        return;
    }
    const bool bidi = BidiOn();
    int special = 0;
    for (std::uint64_t i = 0; i < list->count; ++i) {
        const SDMKeyValue& pair = list->pairs[i];
        if (!pair.key)
            continue;
        std::string key = SDMUTF8FromWide(pair.key);
        // Keys this model sent with their "*" come back with it.
        std::string keyword = key.starts_with('*') ? key : "*" + key;
        keyword = CutUTF8(keyword, kKeywordLimit);
        std::string value = CutUTF8(pair.value ? SDMUTF8FromWide(pair.value) : "", kValueLimit);
        PPDXControl* control = FindControl(keyword.c_str());

        // This test must stay ahead of the *KW_WATERMARK prefix test below, since this key also
        // starts with that prefix.
        if (keyword == "*KW_WATERMARK_FIRSTPAGEONLY") {
            if (KWOWatermark* selected = mData->SelectedWatermark())
                selected->SetFirstPageOnly(std::wstring_view(pair.value ? pair.value : L""));
        } else if (StartsWith(keyword, "*KW_WATERMARK")) {
            // Example: "3" selects index 2, "25" is clamped to index 19, and "0" or text that is
            // not a number selects none (-1).
            long number = std::atol(value.c_str());
            mData->Watermarks().selected =
                number <= 0 ? -1 : static_cast<std::int32_t>(std::min(number, 20L) - 1);
        } else if (keyword == "*KW_COPIES") {
            mData->SetCopies(std::atoi(value.c_str()));
        } else if (StartsWith(keyword, "*RangeProp") || StartsWith(keyword, "*RangeNum") ||
                   StartsWith(keyword, "*Chapters") || StartsWith(keyword, "*SubsetFinishing") ||
                   StartsWith(keyword, "*MM_A")) {
            // Kept whole, with the original wide key and value, for GetDefaultSettings to send
            // back. When the table is full the pair is only logged.
            if (!mData->AddSavedPair(pair.key, pair.value ? pair.value : L""))
                platform::Log("UI_Panel: no room for the saved pair %s", keyword.c_str());
        } else if (StartsWith(keyword, "*KWPCMID") || StartsWith(keyword, "*KWPCName") ||
                   StartsWith(keyword, "*KWCoverSizePCMID") ||
                   StartsWith(keyword, "*KWCoverSizePCName")) {
            // Slots are filled in arrival order from 0. Pairs beyond kSpecialPairCount get no slot
            // but still reach the print settings. The key is zero-filled and copied with at most
            // size - 1 wide characters, so it stays terminated.
            if (special < PDEData::kSpecialPairCount) {
                PDEData::SpecialPair& target = mData->SpecialPairs()[special];
                std::wstring wideKeyword = SDMWideFromUTF8(keyword);
                std::wmemset(target.szKey, 0, PDEData::kSpecialKeySize);
                std::wcsncpy(target.szKey, wideKeyword.c_str(), PDEData::kSpecialKeySize - 1);
                mData->SetSpecialPairValue(special, pair.value ? pair.value : L"");
                ++special;
            }
            if (mData->PrintSettings())
                mData->PrintSettings()->SetString(keyword, value);
        } else if (bidi && PDEData::isSpecialTintguardControl(keyword.c_str())) {
            auto text = cf::Adopt(cf::String::CreateWithUTF8(value));
            // When no string can be made, the value is set on the control directly and the note
            // and popup steps are skipped.
            if (!text) {
                platform::Log("UI_Panel::SetUpdatedSettings 'CFStringValue' for Tintguard "
                              "controls is NULL");
                SetControlFromString(control, value);
                continue;
            }
            if (PPDXJobNote* note = FindOrCreateJobNote(keyword.c_str()))
                note->SetUTF8Notes(text.get());
            for (const char* tintguard : kTintguardKeywords) {
                // Only keywords in kTintguardKeywords get the popup item; any other keyword
                // handled in this branch gets the note alone.
                if (keyword != tintguard)
                    continue;
                if (auto* popup = dynamic_cast<PPDXPopupControl*>(
                        FindControl(keyword.c_str()))) {
                    popup->AppendPopupItem(new (std::nothrow) _PopupItem(
                        value.c_str(), text.get(), nullptr, 0));
                    popup->SetKeywordSelect(value.c_str(), true);
                }
            }
        } else if (bidi && (keyword == "*PresetName" || keyword == "*PresetType" ||
                            keyword == "*PresetTimestampModified")) {
            // With two-way off, these preset keys fall through to the last branch and are set on a
            // control of that keyword, if one exists.
            auto text = cf::Adopt(cf::String::CreateWithUTF8(value));
            if (PPDXJobNote* note = FindOrCreateJobNote(keyword.c_str()); note && text)
                note->SetUTF8Notes(text.get());
        } else if (control) {
            // Any other key is applied to its control; a key with no control is ignored.
            SetControlFromString(control, value);
        }
    }
    DrawUserPane();
}

void UI_Panel::GetWatermarks(SharedMemoryList* block) {
    if (!mData || !block)
        return;
    PDEData::WatermarkTable& table = mData->Watermarks();
    // When preferences give no watermarks, five defaults are built from the localized strings
    // "Watermark0" to "Watermark4"; a missing string gives an empty watermark.
    mData->GetWatermarksFromPreferences();
    if (table.count == 0) {
        for (int i = 0; i < 5; ++i) {
            std::string key = "Watermark" + std::to_string(i);
            auto text = cf::Adopt(PDEBundle::CopyLocalizedCFString(key));
            mData->AddWatermark(new KWOWatermark(std::string_view(text ? text->ToUTF8() : "")));
        }
    }
    int stored = 0;
    // Null table entries are skipped and the rest packed, each slot keeping its table index.
    // Example: entries 0 and 2 with 1 null give slot 0 with index 0 and slot 1 with index 2.
    for (int i = 0; i < table.count && i < static_cast<int>(kSharedListMaxWatermarks); ++i) {
        if (!table.watermarks[i])
            continue;
        SetSharedListFieldNumber(block->watermarkIndexes[stored], i);
        SetSharedListFieldText(block->watermarkTexts[stored], table.watermarks[i]->Definition());
        ++stored;
    }
    if (table.count > static_cast<int>(kSharedListMaxWatermarks))
        platform::Log("UI_Panel: the block holds only %d of %d watermarks",
                      static_cast<int>(kSharedListMaxWatermarks), table.count);
    // The count written is the number of slots filled, not the table's count.
    SetSharedListFieldNumber(block->watermarkCount, stored);
}

void UI_Panel::UpdateWatermarks(const SharedMemoryList* block) {
    if (!mData || !block)
        return;
    // The table is replaced in block order. The stored indexes are not read, so a table that had
    // gaps comes back packed.
    mData->DeleteWatermarks();
    std::size_t count = SharedListStoredWatermarkCount(*block);
    for (std::size_t i = 0; i < count; ++i)
        mData->AddWatermark(new KWOWatermark(SharedListFieldText(block->watermarkTexts[i])));
}
