// The texts the controls view shows beside a control: a label (the user name
// and ":") and a check box title, each cut to the room the panel gives it; a
// cut text carries the whole one as its tool tip.
#pragma once

#include <string>
#include <string_view>

struct ControlLabel {
    std::u16string text;
    std::u16string toolTip; // empty when the text is whole
};

// A "Japanese" PPD's labels are cut after 14 characters to 11 and "...",
// others after 27 to 24 and "...".
ControlLabel LabelForControl(std::u16string_view userName, bool japanese);
// Check box titles are cut after 24 characters to 21 and "...".
ControlLabel CheckBoxTitle(std::u16string_view userName);
