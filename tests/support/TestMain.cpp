// Shared main of the widget-free test programs: a fresh scratch home for the run, a
// QCoreApplication for queues, timers and MainQueue, then every GoogleTest case.
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const TestEnvironment environment;
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
