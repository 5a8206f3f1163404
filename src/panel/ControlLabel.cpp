/*
 * Builds the label and check box texts that the controls view shows, cutting long ones by UTF-16
 * units and keeping the whole text as the tool tip.
 */
#include "panel/ControlLabel.h"

#include "panel/JobNoteTyping.h"

namespace {

// A 30-unit label with `longest` 27 is cut by CutUTF16 to 24 units plus "...".
ControlLabel Cut(std::u16string text, std::size_t longest, std::size_t kept) {
    if (text.size() <= longest)
        return {std::move(text), {}};
    ControlLabel label;
    label.text = std::u16string(CutUTF16(text, kept)) + u"...";
    label.toolTip = std::move(text);
    return label;
}

} // namespace

ControlLabel LabelForControl(std::u16string_view userName, bool japanese) {
    std::u16string label = std::u16string(userName) + u":";
    return japanese ? Cut(std::move(label), 14, 11) : Cut(std::move(label), 27, 24);
}

ControlLabel CheckBoxTitle(std::u16string_view userName) {
    return Cut(std::u16string(userName), 24, 21);
}
