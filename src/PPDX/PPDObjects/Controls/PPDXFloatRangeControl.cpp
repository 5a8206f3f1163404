// PPDXFloatRangeControl: clamping, the rendered template and records.
#include "PPDX/PPDObjects/Controls/PPDXFloatRangeControl.h"

#include "PPDX/PPDObjects/Controls/ControlRecords.h"
#include "PPDX/PPDObjects/Controls/NumberText.h"
#include "core/Settings.h"
#include "platform/cf/CFString.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// Converts the template length to a long. Zero, negative and NaN lengths all fail the !(length >
// 0) test and give 0. Otherwise the fraction is dropped, so 12.9 gives 12.
long TemplateLength(double length) {
    if (!(length > 0))
        return 0;
    // Converting a double beyond long's range is undefined behaviour, so such a length is treated
    // as no template.
    if (length >= static_cast<double>(std::numeric_limits<long>::max()))
        return 0;
    return static_cast<long>(length);
}

} // namespace

PPDXFloatRangeControl::PPDXFloatRangeControl(char const* keyword, cf::String const* localName,
                                             PointerList& controlFlags, unsigned char* templ,
                                             double templateLength, double minimum, double maximum,
                                             double increment, double defaultValue, bool visible)
    : PPDXControl(keyword, localName, controlFlags, templ, TemplateLength(templateLength), visible,
                  nullptr),
      mValue(static_cast<float>(defaultValue)), mMinimum(static_cast<float>(minimum)),
      mMaximum(static_cast<float>(maximum)), mIncrement(static_cast<float>(increment)),
      mDefault(static_cast<float>(defaultValue)) {
    mType = CNTL_FLOATRANGE;
}

PPDXFloatRangeControl::PPDXFloatRangeControl(Settings& settings, int id)
    : PPDXControl(settings, id, nullptr) {
    mType = CNTL_FLOATRANGE;
    auto recordId = static_cast<std::uint32_t>(id);
    // Each field is read only when its record exists, so a missing one keeps its zero initialiser.
    // The value is taken as stored, with no clamping.
    ControlRecords::ReadValueIfPresent(settings, tagFC_Val, recordId, mValue);
    ControlRecords::ReadValueIfPresent(settings, tagFC_MinVal, recordId, mMinimum);
    ControlRecords::ReadValueIfPresent(settings, tagFC_MaxVal, recordId, mMaximum);
    ControlRecords::ReadValueIfPresent(settings, tagFC_Increment, recordId, mIncrement);
    ControlRecords::ReadValueIfPresent(settings, tagFC_DefaultVal, recordId, mDefault);
}

PPDXFloatRangeControl::~PPDXFloatRangeControl() {
    // The cached rendering is freed with the C allocator; see DiscardRendered.
    DiscardRendered();
}

void PPDXFloatRangeControl::DiscardRendered() {
    std::free(mRendered);
    mRendered = nullptr;
    mRenderedLength = 0;
}

void PPDXFloatRangeControl::SetValue(float v) {
    float value = v;
    // The minimum is tested first, so when the minimum exceeds the maximum every value ends at the
    // maximum. With minimum 5 and maximum 3, an input of 4 becomes 5 and then 3. With limits 1 and
    // 10, an input of 12 becomes 10 and 0.5 becomes 1.
    if (mMinimum > value)
        value = mMinimum;
    if (value > mMaximum)
        value = mMaximum;
    // Recomputed through the increment in single precision: equal to the
    // clamped value up to rounding, never snapped to a multiple.
    if (mIncrement != 0.0f) {
        float recomputed = mIncrement * (value / mIncrement);
        // A tiny increment can make value / mIncrement overflow to infinity; the clamped value is
        // then kept as it is.
        if (std::isfinite(recomputed))
            value = recomputed;
    }
    mValue = value;
    // Dropping the rendering makes the next PostScript call inject the new value.
    DiscardRendered();
}

void PPDXFloatRangeControl::ResetToDefaultValue() {
    SetValue(mDefault);
}

long PPDXFloatRangeControl::PostScript(unsigned char* out) {
    std::string text = NumberText::FormatFixed(mValue, 4, 9);
    if (!Keyword())
        return 0;
    // The template is rendered only once, and only while no rendering is cached. Without a
    // template mRendered stays null, and the output is generated from a null block of length 0
    // together with the value text.
    if (!mRendered && PSData() && PSDataLength() > 0)
        mRenderedLength = Inject(Keyword(), PSData(), PSDataLength(), text.c_str(), mRendered);
    return GeneratePSOutputData(out, mRendered, static_cast<long>(mRenderedLength), text.c_str(),
                                true);
}

cf::String const* PPDXFloatRangeControl::CopyCurrentControlValueString() {
    return cf::String::CreateWithUTF8(NumberText::FormatFixed(mValue, 3));
}

void PPDXFloatRangeControl::SetCurrentControlWithCFString(cf::String const* value) {
    SetValue(value ? NumberText::LeadingFloat(value->ToUTF8()) : 0.0f);
}

std::int32_t PPDXFloatRangeControl::Save(Settings& settings, int const& id) {
    // Base records come first, then the marker and the five values in a fixed order. The first
    // nonzero status stops the save and is returned.
    std::int32_t result = PPDXControl::Save(settings, id);
    if (result != 0)
        return result;
    auto recordId = static_cast<std::uint32_t>(id);
    if ((result = ControlRecords::AddMarker(settings, tagFloatRangeControl, recordId)) != 0 ||
        (result = ControlRecords::AddValue(settings, tagFC_Val, recordId, mValue)) != 0 ||
        (result = ControlRecords::AddValue(settings, tagFC_MinVal, recordId, mMinimum)) != 0 ||
        (result = ControlRecords::AddValue(settings, tagFC_MaxVal, recordId, mMaximum)) != 0 ||
        (result = ControlRecords::AddValue(settings, tagFC_Increment, recordId, mIncrement)) != 0)
        return result;
    return ControlRecords::AddValue(settings, tagFC_DefaultVal, recordId, mDefault);
}

std::int32_t PPDXFloatRangeControl::Restore(Settings& settings, int id) {
    bool read = false;
    // The read flag is not used; only the status of the value read is returned.
    return ControlRecords::ReadValue(settings, tagFC_Val, static_cast<std::uint32_t>(id), mValue,
                                     read);
}
