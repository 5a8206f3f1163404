// PPDXRangeControl: snapping and clamping, the rendered template and records.
#include "PPDX/PPDObjects/Controls/PPDXRangeControl.h"

#include "PPDX/PPDObjects/Controls/ControlRecords.h"
#include "PPDX/PPDObjects/Controls/NumberText.h"
#include "core/Settings.h"
#include "platform/cf/CFString.h"

#include <cstdlib>
#include <string>

// The value starts at the default as given, neither snapped nor clamped, and the control gets no
// constraint store.
PPDXRangeControl::PPDXRangeControl(char const* keyword, cf::String const* localName,
                                   PointerList& controlFlags, unsigned char* templ,
                                   long templateLength, long minimum, long maximum, long increment,
                                   long defaultValue, bool visible)
    : PPDXControl(keyword, localName, controlFlags, templ, templateLength, visible, nullptr),
      mValue(defaultValue), mMinimum(minimum), mMaximum(maximum), mIncrement(increment),
      mDefault(defaultValue) {
    mType = CNTL_RANGE;
}

// Each record is read only when present, so a field whose record is absent keeps its zero initial
// value.
PPDXRangeControl::PPDXRangeControl(Settings& settings, int id)
    : PPDXControl(settings, id, nullptr) {
    mType = CNTL_RANGE;
    auto recordId = static_cast<std::uint32_t>(id);
    ControlRecords::ReadValueIfPresent(settings, tagRC_Val, recordId, mValue);
    ControlRecords::ReadValueIfPresent(settings, tagRC_MinVal, recordId, mMinimum);
    ControlRecords::ReadValueIfPresent(settings, tagRC_MaxVal, recordId, mMaximum);
    ControlRecords::ReadValueIfPresent(settings, tagRC_Increment, recordId, mIncrement);
    ControlRecords::ReadValueIfPresent(settings, tagRC_DefaultVal, recordId, mDefault);
}

PPDXRangeControl::~PPDXRangeControl() {
    DiscardRendered();
}

// Dropping the cached text makes the next PostScript call inject the template again, so the output
// always matches the current value.
void PPDXRangeControl::DiscardRendered() {
    std::free(mRendered);
    mRendered = nullptr;
    mRenderedLength = 0;
}

// The division truncates toward zero. With increment 5, 12 gives 5 * 2 = 10 and -7 gives 5 * -1 =
// -5; these are then clamped.
void PPDXRangeControl::SetValue(long v) {
    std::int64_t value = v;
    // An increment of 1 or -1 divides everything (and -1 must not divide the
    // smallest value, which would overflow).
    if (mIncrement != 0 && mIncrement != 1 && mIncrement != -1 && value % mIncrement != 0)
        value = mIncrement * (value / mIncrement);
    // The minimum is applied before the maximum, so with a minimum above the maximum the result is
    // the maximum.
    if (value < mMinimum)
        value = mMinimum;
    if (value > mMaximum)
        value = mMaximum;
    mValue = value;
    // The cache is dropped even when the value did not change.
    DiscardRendered();
}

void PPDXRangeControl::ResetToDefaultValue() {
    SetValue(static_cast<long>(mDefault));
}

// The value is cut to int before formatting. The template is injected only when nothing is cached
// and a nonempty template exists; the result and its length are kept for later calls.
long PPDXRangeControl::PostScript(unsigned char* out) {
    std::string text = NumberText::FormatInt(static_cast<int>(mValue));
    if (!Keyword())
        return 0;
    if (!mRendered && PSData() && PSDataLength() > 0)
        mRenderedLength = Inject(Keyword(), PSData(), PSDataLength(), text.c_str(), mRendered);
    return GeneratePSOutputData(out, mRendered, static_cast<long>(mRenderedLength), text.c_str(),
                                true);
}

cf::String const* PPDXRangeControl::CopyCurrentControlValueString() {
    return cf::String::CreateWithUTF8(NumberText::FormatInt(static_cast<int>(mValue)));
}

void PPDXRangeControl::SetCurrentControlWithCFString(cf::String const* value) {
    // A null string sets 0, which is then snapped and clamped, so with minimum 1 the value becomes
    // 1.
    SetValue(value ? NumberText::LeadingInt(value->ToUTF8()) : 0);
}

// The base records are written first, then the marker, then each field. Writing stops at the first
// record that fails, and that record's code is returned.
std::int32_t PPDXRangeControl::Save(Settings& settings, int const& id) {
    std::int32_t result = PPDXControl::Save(settings, id);
    if (result != 0)
        return result;
    auto recordId = static_cast<std::uint32_t>(id);
    if ((result = ControlRecords::AddMarker(settings, tagRangeControl, recordId)) != 0 ||
        (result = ControlRecords::AddValue(settings, tagRC_Val, recordId, mValue)) != 0 ||
        (result = ControlRecords::AddValue(settings, tagRC_MinVal, recordId, mMinimum)) != 0 ||
        (result = ControlRecords::AddValue(settings, tagRC_MaxVal, recordId, mMaximum)) != 0 ||
        (result = ControlRecords::AddValue(settings, tagRC_Increment, recordId, mIncrement)) != 0)
        return result;
    return ControlRecords::AddValue(settings, tagRC_DefaultVal, recordId, mDefault);
}

std::int32_t PPDXRangeControl::Restore(Settings& settings, int id) {
    // Whether the record was found is ignored; only ReadValue's return code is passed back.
    bool read = false;
    return ControlRecords::ReadValue(settings, tagRC_Val, static_cast<std::uint32_t>(id), mValue,
                                     read);
}
