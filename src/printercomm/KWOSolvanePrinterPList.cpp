// The printer address list: finding, adding and upgrading records, data blobs.
#include "printercomm/KWOSolvanePrinterPList.h"

#include <cstdlib>
#include <cstring>

#include "platform/Log.h"
#include "platform/cf/CFBoolean.h"
#include "platform/cf/CFString.h"

namespace {

// Invalid UTF-8 becomes U+FFFD, so every text keeps its place in the run.
cf::Ref<const cf::String> Text(std::string_view utf8) {
    auto text = cf::Adopt(cf::MutableString::Create());
    text->AppendUTF8(utf8);
    return cf::Adopt(cf::String::CreateCopy(*text));
}

bool Is(const cf::String* string, std::string_view utf8) {
    return string && string->EqualsUTF8(utf8);
}

// The integer at the start of `text` (after blanks, with a sign), 0 when there
// is none; clamped to the int range.
long LeadingNumber(std::string_view text) {
    std::string copy(text);
    // strtol stops at the first non-digit, so "12abc" gives 12 and "abc" gives 0. The copy
    // supplies the terminator strtol needs, which a string_view lacks.
    long value = std::strtol(copy.c_str(), nullptr, 10);
    return std::max<long>(std::min<long>(value, INT32_MAX), INT32_MIN);
}

// The count of a blob header "<id>:<count>", or 0 when `text` is none.
size_t HeaderCount(const cf::String* text) {
    if (!text)
        return 0;
    std::string utf8 = text->ToUTF8();
    size_t colon = utf8.find(':');
    // A text without a colon, or one starting with it (":4"), is not a header. It counts 0, so a
    // scan steps over it as a single element.
    if (colon == std::string::npos || colon == 0)
        return 0;
    long count = LeadingNumber(std::string_view(utf8).substr(colon + 1));
    // For "7:3" the count is 3. A negative or non-numeric count, as in "7:-2", gives 0.
    return count > 0 ? static_cast<size_t>(count) : 0;
}

} // namespace

KWOSolvanePrinterPList::KWOSolvanePrinterPList()
    : PropertyListFile(kPreferencesPath, true, PropertyListMutability::MutableContainers),
      mArray(cf::MutableArray::Create()) {
    // A missing or unreadable file leaves the empty array without a log. mChanged stays false in
    // every case, so IsChanged reports no edit yet.
    if (auto* read = cf::As<cf::Array>(GetPropertyList()))
        mArray = cf::Adopt(cf::MutableArray::CreateMutableCopy(*read));
    else if (GetPropertyList())
        platform::Log("Printer list file holds no array; starting empty");
}

long KWOSolvanePrinterPList::Exists(std::string_view key, bool& found) const {
    found = false;
    auto wanted = Text(key);
    for (size_t i = 0; i < mArray->Count(); ++i) {
        auto* element = mArray->GetValueAtIndexAs<cf::String>(i);
        // An address is followed by the two-way boolean: never a key.
        if (element && element->Compare(*wanted, true) == 0 &&
            !mArray->GetValueAtIndexAs<cf::Boolean>(i + 1)) {
            found = true;
            return static_cast<long>(i);
        }
    }
    return -1;
}

std::string KWOSolvanePrinterPList::Find(std::string_view key) const {
    bool found = false;
    long index = Exists(key, found);
    if (!found)
        return "";
    // The address sits right after the key. A non-string there also gives the empty text.
    auto* address = mArray->GetValueAtIndexAs<cf::String>(static_cast<size_t>(index) + 1);
    return address ? address->ToUTF8() : "";
}

namespace {

// Sets element `index`, or appends it when `index` is the count.
void Put(cf::MutableArray& array, size_t index, const cf::Object* value) {
    // Any index at or past the count appends, so an index beyond the end lands at the end, not at
    // that index.
    if (index < array.Count())
        array.SetValueAtIndex(index, value);
    else
        array.Append(value);
}

} // namespace

bool KWOSolvanePrinterPList::Add(std::string_view key, std::string_view address, bool twoWay) {
    bool found = false;
    long index = Exists(key, found);
    auto end = Text(kEndText);
    auto marker = Text(kMarker);
    // This is set before any branch, so every call marks the list as edited, even when the values
    // were the same.
    mChanged = true;
    // A new record is appended already in the current layout: key, address, flag, "2", end text.
    if (!found) {
        mArray->Append(Text(key).get());
        mArray->Append(Text(address).get());
        mArray->Append(cf::Boolean::Get(twoWay));
        mArray->Append(marker.get());
        mArray->Append(end.get());
        return true;
    }
    size_t first = static_cast<size_t>(index);
    Put(*mArray, first + 1, Text(address).get());
    Put(*mArray, first + 2, cf::Boolean::Get(twoWay));

    // The marker follows key, address and flag. When "2" is already there inside the array, no
    // branch runs and the record's blobs stay as they are.
    size_t m = first + 3;
    auto* oldMarker = mArray->GetValueAtIndexAs<cf::String>(m);
    // In a "0" record, the marker and the element after it are overwritten by "2" and the end
    // text.
    if (Is(oldMarker, "0")) {
        Put(*mArray, m, marker.get());
        Put(*mArray, m + 1, end.get());
    } else if (Is(oldMarker, "1")) {
        // The count element and the old elements it counts go (never past the array's end).
        auto* countText = mArray->GetValueAtIndexAs<cf::String>(m + 1);
        // For "1","3",a,b,c the count 3 plus the count element gives 4 removals at m+1. The "1" at
        // m then becomes "2", and the element now after it is overwritten by the end text, or
        // receives it appended at the array's end.
        long counted = countText ? LeadingNumber(countText->ToUTF8()) : 0;
        size_t remove = 1 + static_cast<size_t>(std::max<long>(counted, 0));
        for (size_t i = 0; i < remove && m + 1 < mArray->Count(); ++i)
            mArray->RemoveValueAtIndex(m + 1);
        Put(*mArray, m, marker.get());
        Put(*mArray, m + 1, end.get());
    } else if (m >= mArray->Count()) {
        // A record cut short: complete it.
        mArray->Append(marker.get());
        mArray->Append(end.get());
    }
    return true;
}

bool KWOSolvanePrinterPList::setIPEnabled(std::string_view key, bool flag) {
    bool found = false;
    long index = Exists(key, found);
    if (!found)
        return false;
    // Put appends when index+2 is the count, so a record cut short after its address gains its
    // flag here.
    Put(*mArray, static_cast<size_t>(index) + 2, cf::Boolean::Get(flag));
    mChanged = true;
    return true;
}

bool KWOSolvanePrinterPList::getIPEnabled(std::string_view key) const {
    bool found = false;
    long index = Exists(key, found);
    if (!found)
        return false;
    auto* flag = mArray->GetValueAtIndexAs<cf::Boolean>(static_cast<size_t>(index) + 2);
    // A missing element or a non-boolean reads as false.
    return flag && flag->Value();
}

size_t KWOSolvanePrinterPList::RunEnd(size_t from) const {
    size_t i = from;
    // Without any end text this returns the count, so callers bound their scans by the array's
    // end.
    while (i < mArray->Count() && !Is(mArray->GetValueAtIndexAs<cf::String>(i), kEndText))
        ++i;
    return i;
}

size_t KWOSolvanePrinterPList::FindBlob(size_t marker, int id) const {
    // For id 7 the prefix is "7:", so a header "17:2" does not match: its first two characters are
    // "17".
    auto prefix = Text(std::to_string(id) + ":");
    size_t end = RunEnd(marker);
    // Header to header: a blob's own texts are never taken for a header.
    for (size_t i = marker + 1; i < end;) {
        auto* element = mArray->GetValueAtIndexAs<cf::String>(i);
        if (element && element->Length() >= prefix->Length()) {
            auto head = cf::Adopt(element->CreateSubstring(0, prefix->Length()));
            if (head->Compare(*prefix, true) == 0)
                return i;
        }
        // Take a marker at 10 and the run "3:2", a, b, "7:1", x, end text. At 11, "3:2" fails and
        // the step of 3 lands on 14, where "7:1" matches. A non-header text steps by 1.
        i += 1 + HeaderCount(element);
    }
    return cf::Array::npos;
}

bool KWOSolvanePrinterPList::InsertBlob(std::string_view key, int id,
                                        const std::vector<std::string>& texts) {
    bool found = false;
    long index = Exists(key, found);
    // Nothing is stored for an unlisted printer, yet the result is true.
    if (!found)
        return true;
    size_t marker = static_cast<size_t>(index) + 3;
    if (!Is(mArray->GetValueAtIndexAs<cf::String>(marker), kMarker)) {
        // Blobs in a record of an older layout would corrupt it; Add upgrades it first.
        platform::Log("Data blob not stored: the printer's record has an older layout");
        return false;
    }
    size_t old = FindBlob(marker, id);
    if (old != cf::Array::npos) {
        size_t end = RunEnd(marker);
        // The removal count is clamped to the elements before the run's end, so a header claiming
        // more texts than remain never removes the end text or the next record.
        size_t remove = 1 + std::min(HeaderCount(mArray->GetValueAtIndexAs<cf::String>(old)),
                                     end - old - 1);
        for (size_t i = 0; i < remove; ++i)
            mArray->RemoveValueAtIndex(old);
    }
    // The new blob goes right after the marker, ahead of the other blobs. For id 7 with texts a
    // and b, the run starts "2", "7:2", a, b.
    mArray->Insert(marker + 1, Text(std::to_string(id) + ":" + std::to_string(texts.size())).get());
    for (size_t i = 0; i < texts.size(); ++i)
        mArray->Insert(marker + 2 + i, Text(texts[i]).get());
    mChanged = true;
    return true;
}

bool KWOSolvanePrinterPList::AddDataBlob(std::string_view key, int count, int id,
                                         const char* texts) {
    std::vector<std::string> list;
    // A null `texts` or a count of 0 or less gives an empty list. The blob is then stored with the
    // header "<id>:0".
    for (int i = 0; texts && i < count; ++i) {
        const char* slot = texts + static_cast<size_t>(i) * kBlobTextSize;
        // strnlen caps each text at its slot, so a slot without a terminator yields all 1024 bytes
        // instead of running into the next slot.
        list.emplace_back(slot, strnlen(slot, kBlobTextSize));
    }
    return InsertBlob(key, id, list);
}

bool KWOSolvanePrinterPList::AddDataBlob(std::string_view key, int id,
                                         std::span<const std::string> texts) {
    std::vector<std::string> list;
    for (auto& text : texts)
        list.push_back(text.substr(0, strnlen(text.c_str(), kBlobTextSize)));
    return InsertBlob(key, id, list);
}

bool KWOSolvanePrinterPList::GetDataBlob(std::string_view key, int id, cf::MutableArray& out) const {
    bool found = false;
    long index = Exists(key, found);
    if (!found)
        return false;
    size_t marker = static_cast<size_t>(index) + 3;
    if (!Is(mArray->GetValueAtIndexAs<cf::String>(marker), kMarker))
        return false;
    size_t header = FindBlob(marker, id);
    if (header == cf::Array::npos)
        return false;
    size_t end = RunEnd(marker);
    // The count is clamped to the run's end as in InsertBlob. `out` is appended to and never
    // cleared, so texts from earlier calls stay in front.
    size_t count = std::min(HeaderCount(mArray->GetValueAtIndexAs<cf::String>(header)),
                            end - header - 1);
    for (size_t i = 1; i <= count; ++i)
        out.Append(mArray->GetValueAtIndex(header + i));
    return true;
}

bool KWOSolvanePrinterPList::Save() {
    // Writes the whole array. mChanged is left as it is.
    return PropertyListFile::Save(mArray.get());
}
