// Shared main of the screen tests: a fresh scratch home for the run, a QApplication (offscreen
// platform, set by CTest).
#include "support/TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const TestEnvironment environment;
    // The account-deletion page's web engine shares the application's graphics context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
