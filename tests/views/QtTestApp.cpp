/*
 * Gives widget tests a check for the program's one QApplication and a helper that shows a widget,
 * runs pending events and saves its rendered image as a PNG under the build tree's screenshots
 * folder. The self-test saves an empty 120 by 40 widget and expects a non-empty file.
 */
#include "QtTestApp.h"

#include <filesystem>

#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

namespace vexta_test {

void EnsureQtApplication() {
    // The test program's main makes the application (main.cpp).
    ASSERT_NE(QApplication::instance(), nullptr);
}

std::string SaveScreenshot(QWidget& widget, const std::string& name) {
    EnsureQtApplication();
    widget.show();
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(VEXTA_BINARY_DIR) / "screenshots";
    std::error_code ec;
    // Errors go into ec rather than being thrown; if the folder is missing, the save below fails
    // and the empty path is returned.
    std::filesystem::create_directories(folder, ec);
    const std::string path = (folder / (name + ".png")).string();
    return widget.grab().save(QString::fromStdString(path), "PNG") ? path : std::string();
}

} // namespace vexta_test

namespace {

TEST(QtTestApp, OffscreenApplicationDrawsAndSaves) {
    vexta_test::EnsureQtApplication();
    QWidget widget;
    widget.resize(120, 40);
    const std::string path = vexta_test::SaveScreenshot(widget, "empty-widget");
    ASSERT_FALSE(path.empty());
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

} // namespace
