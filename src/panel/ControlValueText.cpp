/*
 * Turns a control's current value into UTF-8 text and sets a control from such text through
 * cf::String values. A null control or a failed conversion does nothing.
 */
#include "panel/ControlValueText.h"

#include "PPDX/PPDObjects/Controls/PPDXControl.h"
#include "platform/cf/CFString.h"

std::optional<std::string> ControlValueString(PPDXControl* control) {
    if (!control)
        return std::nullopt;
    auto value = cf::Adopt(control->CopyCurrentControlValueString());
    if (!value)
        return std::nullopt;
    return value->ToUTF8();
}

void SetControlFromString(PPDXControl* control, std::string_view utf8) {
    if (!control)
        return;
    auto value = cf::Adopt(cf::String::CreateWithUTF8(utf8));
    if (value)
        control->SetCurrentControlWithCFString(value.get());
}
