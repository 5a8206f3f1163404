// PPDXCustomPageSizeControl: limits and the size's value string.
#include "PPDX/PPDObjects/Controls/PPDXCustomPageSizeControl.h"

#include "PPDX/PPDObjects/Controls/NumberText.h"
#include "platform/cf/CFString.h"

#include <string>

namespace {

// The control's display name, made once and never released.
cf::String const* CustomPageSizeName() {
    // The name is created on the first call and shared by every control of this kind, so both
    // constructors pass the same object as the local name.
    static cf::String const* const sName = cf::String::CreateWithUTF8("Custom Page Size");
    return sName;
}

} // namespace

PPDXCustomPageSizeControl::PPDXCustomPageSizeControl(char const* keyword, PointerList& controlFlags)
    : PPDXControl(keyword, CustomPageSizeName(), controlFlags, nullptr, 0, true, nullptr) {
    mType = CNTL_CUSTOMPAGESIZE;
}

PPDXCustomPageSizeControl::PPDXCustomPageSizeControl(char const* keyword, PointerList& controlFlags,
                                                     double minWidth, double maxWidth,
                                                     double minHeight, double maxHeight)
    : PPDXControl(keyword, CustomPageSizeName(), controlFlags, nullptr, 0, true, nullptr),
      mMinWidth(static_cast<float>(minWidth)), mMaxWidth(static_cast<float>(maxWidth)),
      mMinHeight(static_cast<float>(minHeight)), mMaxHeight(static_cast<float>(maxHeight)) {
    mType = CNTL_CUSTOMPAGESIZE;
}

PPDXCustomPageSizeControl::~PPDXCustomPageSizeControl() = default;

cf::String const* PPDXCustomPageSizeControl::CopyCurrentControlValueString() {
    // Each dimension gets six decimals and a single space between them, so width 612 and height
    // 792 give "612.000000 792.000000".
    std::string text =
        NumberText::FormatFixed(mWidth, 6) + " " + NumberText::FormatFixed(mHeight, 6);
    return cf::String::CreateWithUTF8(text);
}

void PPDXCustomPageSizeControl::SetCurrentControlWithCFString(cf::String const* value) {
    // A null value leaves the current size unchanged.
    if (!value)
        return;
    std::string text = value->ToUTF8();
    mWidth = NumberText::LeadingFloat(text);
    // With no space, height is parsed from the whole text, so "500" sets both width and height to
    // 500. Neither number is checked against the limits.
    std::size_t space = text.find(' ');
    std::string_view height = text;
    if (space != std::string::npos)
        height.remove_prefix(space + 1);
    mHeight = NumberText::LeadingFloat(height);
}
