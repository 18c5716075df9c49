// Shared main of the screen tests: a QApplication (offscreen platform, set by CTest).
#include "support/TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    prepareTestEnvironment();
    return RUN_ALL_TESTS();
}
