// PPDXRangeControl: an integer option within limits and steps. Its value is
// substituted into the option's PostScript template; the rendered text is
// kept until the value changes.
#pragma once

#include "PPDX/PPDObjects/Controls/PPDXControl.h"

#include <cstdint>

inline constexpr std::uint32_t tagRC_Val = FourCharTag("RCVl");
inline constexpr std::uint32_t tagRC_MinVal = FourCharTag("RCMn");
inline constexpr std::uint32_t tagRC_MaxVal = FourCharTag("RCMx");
inline constexpr std::uint32_t tagRC_Increment = FourCharTag("RCIn");
inline constexpr std::uint32_t tagRC_DefaultVal = FourCharTag("RCDf");

class PPDXRangeControl : public PPDXControl {
public:
    // Takes ownership of the template (C allocator); the value is the default.
    PPDXRangeControl(char const* keyword, cf::String const* localName, PointerList& controlFlags,
                     unsigned char* templ, long templateLength, long minimum, long maximum,
                     long increment, long defaultValue, bool visible);
    PPDXRangeControl(Settings& settings, int id);
    ~PPDXRangeControl() override;

    long MinVal() const { return static_cast<long>(mMinimum); }
    long MaxVal() const { return static_cast<long>(mMaximum); }
    long Increment() const { return static_cast<long>(mIncrement); }
    long DefaultValue() const { return static_cast<long>(mDefault); }
    long GetValue() const { return static_cast<long>(mValue); }

    // Reduces v toward zero to a multiple of the increment, then clamps it.
    void SetValue(long v);
    void ResetToDefaultValue() override;
    long PostScript(unsigned char* out) override;
    // "%d".
    cf::String const* CopyCurrentControlValueString() override;
    void SetCurrentControlWithCFString(cf::String const* value) override;

    std::int32_t Save(Settings& settings, int const& id) override;
    // Reads the value only, as stored (no clamping).
    std::int32_t Restore(Settings& settings, int id) override;

private:
    void DiscardRendered();

    std::int64_t mValue = 0;
    std::int64_t mMinimum = 0;
    std::int64_t mMaximum = 0;
    std::int64_t mIncrement = 0;
    std::int64_t mDefault = 0;
    unsigned char* mRendered = nullptr;
    std::int64_t mRenderedLength = 0;
};
