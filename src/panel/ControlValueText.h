// A control's current value as UTF-8 text, and setting it from such text; the
// panel model's way of reading and writing the document's controls.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class PPDXControl;

// Nothing for no control or a control without a value.
std::optional<std::string> ControlValueString(PPDXControl* control);
// Ignores no control; the control decides what the text selects.
void SetControlFromString(PPDXControl* control, std::string_view utf8);
