// PPDXCustomPageSizeControl: the width and height of a custom page within
// limits. Job output reads the size directly; the panel sets it through the
// value string. It is never saved nor rebuilt from a store.
#pragma once

#include "PPDX/PPDObjects/Controls/PPDXControl.h"

class PPDXCustomPageSizeControl : public PPDXControl {
public:
    // Local name "Custom Page Size", visible, no PostScript, no constraint store.
    PPDXCustomPageSizeControl(char const* keyword, PointerList& controlFlags);
    PPDXCustomPageSizeControl(char const* keyword, PointerList& controlFlags, double minWidth,
                              double maxWidth, double minHeight, double maxHeight);
    ~PPDXCustomPageSizeControl() override;

    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }
    float MinWidth() const { return mMinWidth; }
    float MaxWidth() const { return mMaxWidth; }
    float MinHeight() const { return mMinHeight; }
    float MaxHeight() const { return mMaxHeight; }
    // The setters store without checking limits.
    void SetWidth(float value) { mWidth = value; }
    void SetHeight(float value) { mHeight = value; }
    void SetMinWidth(float value) { mMinWidth = value; }
    void SetMaxWidth(float value) { mMaxWidth = value; }
    void SetMinHeight(float value) { mMinHeight = value; }
    void SetMaxHeight(float value) { mMaxHeight = value; }

    void ResetToDefaultValue() override {}
    // Width and height as "%f %f".
    cf::String const* CopyCurrentControlValueString() override;
    // Width from the leading number, height from the text after the first space.
    void SetCurrentControlWithCFString(cf::String const* value) override;

    std::int32_t Save(Settings&, int const&) override { return 0; }
    std::int32_t Restore(Settings&, int) override { return 0; }

private:
    float mWidth = 0;
    float mHeight = 0;
    float mMinWidth = 0;
    float mMaxWidth = 0;
    float mMinHeight = 0;
    float mMaxHeight = 0;
};
