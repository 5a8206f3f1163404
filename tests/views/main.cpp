// The widget tests' own main: the one QApplication lives on the stack of main,
// so it is gone before Qt's global objects are torn down at exit.
#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // A display of the developer's must not change what the tests see.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
