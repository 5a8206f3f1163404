// WatermarkText: a watermark's serialized text as the window edits it: the
// thirteen comma-separated fields and the text after them. Fields the window
// does not edit keep what they held, so a watermark survives the round trip.
#pragma once

#include <array>
#include <string>
#include <string_view>

class WatermarkText {
public:
    static constexpr std::size_t kFields = 13;

    // A new watermark: centred, grey, 45 degrees, 48 point Helvetica.
    WatermarkText();
    // Missing fields read as "0"; everything after the thirteenth comma is the text.
    static WatermarkText Parse(std::string_view definition);
    std::string Serialize() const;

    int HorizontalOffset() const { return Number(0); }
    int VerticalOffset() const { return Number(1); }
    int Red() const { return Number(2); }
    int Green() const { return Number(3); }
    int Blue() const { return Number(4); }
    bool FirstPageOnly() const { return mFields[6] == "1"; }
    int AngleTenths() const { return Number(8); }
    int FontSize() const { return Number(11); }
    const std::string& FontName() const { return mFields[12]; }
    const std::string& Text() const { return mText; }

    void SetOffsets(int horizontal, int vertical);
    void SetColour(int red, int green, int blue);
    void SetFirstPageOnly(bool on) { mFields[6] = on ? "1" : "0"; }
    void SetAngleTenths(int angle);
    void SetFontSize(int size);
    // Commas would end the field early: they are left out of a font name.
    void SetFontName(std::string_view name);
    void SetText(std::string_view text) { mText = text; }

private:
    int Number(std::size_t field) const;
    std::array<std::string, kFields> mFields;
    std::string mText;
};
