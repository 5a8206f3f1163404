// PPDXProperty: a property page of the document tree, with its scroll pane
// (not owned) and whether it shows in the print properties and in the
// application.
#pragma once

#include "PPDX/PPDObjects/PPDXElement.h"

class PPDXScrollPane;

class PPDXProperty : public PPDXElement {
public:
    PPDXProperty();
    PPDXProperty(char const* keyword, cf::String const* userName, bool visible,
                 bool showInPrintProp, bool showInApp);
    PPDXProperty(Settings& settings, int const& itemNumber);
    ~PPDXProperty() override;

    // The element's items and the two show flags ("SPPg", "SApp").
    std::int32_t Save(Settings& settings, int const& itemNumber) override;

    bool ShowInPrintProp() const { return mShowInPrintProp != 0; }
    bool ShowInApp() const { return mShowInApp != 0; }
    PPDXScrollPane* GetScrollDown() const { return mScrollPane; }
    void SetScrollDown(PPDXScrollPane* pane) { mScrollPane = pane; }

private:
    PPDXScrollPane* mScrollPane = nullptr;
    std::int32_t mShowInPrintProp = 0;
    std::int32_t mShowInApp = 0;
};
