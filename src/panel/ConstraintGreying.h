// ConstraintGreying: which choices of a pop-up or a check box the current
// settings exclude, and which setting excludes them, for the views that grey
// them out. The selected choice of a pop-up is never greyed: the user must be
// able to see and keep what is set.
#pragma once

#include <string>
#include <vector>

class KWOPPD;
class PPDXBooleanControl;
class PPDXPopupControl;

struct ChoiceState {
    bool enabled = true;
    // For a greyed choice: the settings that exclude it, as "Option: Choice"
    // texts joined by ", " (empty when the store cannot say).
    std::string excludedBy;
};

class ConstraintGreying {
public:
    // One state per item of the pop-up, in order; `selected` counts from 0
    // (-1: none). Explanations are looked up only when asked for.
    static std::vector<ChoiceState> PopupItemStates(KWOPPD& document, PPDXPopupControl& popup,
                                                    long selected, bool explain = true);
    // Sets the boolean to `checked`, then whether that value is excluded.
    static ChoiceState processBooleanCommand(KWOPPD& document, PPDXBooleanControl& control,
                                             bool checked, bool explain = true);
    // Sets the boolean to `checked`, then whether its check box is greyed: only
    // when a click would set a value the constraints exclude while its own
    // value is not excluded, so a check box never locks on a value.
    static ChoiceState CheckBoxState(KWOPPD& document, PPDXBooleanControl& control, bool checked,
                                     bool explain = true);

    // The settings that exclude choosing `option` for `keyword`, named by the
    // controls' user names ("Page Size: A3"); empty when none is found.
    static std::string ExcludedBy(KWOPPD& document, const char* keyword, const char* option);
    // The tool tip of a greyed choice: "Not available with " and that text
    // (localized through the bundle's key "CONSTRAINED_BY" when it has one).
    static std::string ToolTip(const std::string& excludedBy);
    // The tool tip's form without a bundle (a window of its own, such as the
    // job-properties module's, sets it in the user's language); "%@" stands
    // for what excludes the choice.
    static void SetToolTipFormat(std::string format);
};
