// Widget tests run Qt offscreen in the test program's one QApplication, and
// save what they draw as PNG files for a reviewer to look at.
#pragma once

#include <string>

class QWidget;

namespace vexta_test {

// Checks that the offscreen application of the test program's main is there;
// call it before making any widget. Safe to call from every test.
void EnsureQtApplication();

// Renders `widget` (shown and laid out first) into
// <build tree>/screenshots/<name>.png; returns the file's path, empty on failure.
std::string SaveScreenshot(QWidget& widget, const std::string& name);

} // namespace vexta_test
