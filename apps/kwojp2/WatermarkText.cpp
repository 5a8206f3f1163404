/*
 * Holds a watermark as thirteen text fields plus free text, parsing a comma-separated definition
 * into them and joining them back with a comma after every field. Getters read numeric fields with
 * atoi, so non-numeric text reads as 0. Setters write decimal strings, clamping colour to 0–255
 * and font size to at least 1.
 */
#include "WatermarkText.h"

#include <algorithm>
#include <cstdlib>

WatermarkText::WatermarkText() {
    mFields = {"0", "0", "128", "128", "128", "0", "0", "0", "450", "0", "0", "48", "Helvetica"};
}

WatermarkText WatermarkText::Parse(std::string_view definition) {
    WatermarkText watermark;
    // The constructor's defaults are replaced by "0", so fields absent from the definition read 0
    // rather than the new-watermark values.
    watermark.mFields.fill("0");
    std::size_t start = 0;
    for (std::size_t i = 0; i < kFields; ++i) {
        std::size_t comma = definition.find(',', start);
        // A last field without a trailing comma takes the rest and leaves the text empty; setting
        // start past the end marks that nothing is left. For example, "5,7" gives fields 5 and 7,
        // then "0"s, and no text.
        if (comma == std::string_view::npos) {
            if (start <= definition.size())
                watermark.mFields[i] = std::string(definition.substr(start));
            start = definition.size() + 1;
            break;
        }
        watermark.mFields[i] = std::string(definition.substr(start, comma - start));
        start = comma + 1;
    }
    // This is reached with text only after thirteen commas; the remainder, commas included,
    // becomes the text.
    if (start <= definition.size())
        watermark.mText = std::string(definition.substr(start));
    return watermark;
}

std::string WatermarkText::Serialize() const {
    std::string text;
    // Every field, the last included, gets a trailing comma, so Parse finds the text after the
    // thirteenth comma even when the text holds commas.
    for (const std::string& field : mFields)
        text += field + ",";
    return text + mText;
}

int WatermarkText::Number(std::size_t field) const { return std::atoi(mFields[field].c_str()); }

void WatermarkText::SetOffsets(int horizontal, int vertical) {
    mFields[0] = std::to_string(horizontal);
    mFields[1] = std::to_string(vertical);
}

void WatermarkText::SetColour(int red, int green, int blue) {
    mFields[2] = std::to_string(std::clamp(red, 0, 255));
    mFields[3] = std::to_string(std::clamp(green, 0, 255));
    mFields[4] = std::to_string(std::clamp(blue, 0, 255));
}

void WatermarkText::SetAngleTenths(int angle) { mFields[8] = std::to_string(angle); }

void WatermarkText::SetFontSize(int size) { mFields[11] = std::to_string(std::max(size, 1)); }

void WatermarkText::SetFontName(std::string_view name) {
    std::string clean(name);
    std::erase(clean, ',');
    // A name that is empty or made only of commas falls back to Helvetica.
    mFields[12] = clean.empty() ? "Helvetica" : clean;
}
