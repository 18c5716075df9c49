/*
 * Keeps one QTemporaryDir per object, fails the test when it could not be made, and returns paths
 * inside it.
 */
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

ScratchDir::ScratchDir()
{
    EXPECT_TRUE(dir_.isValid());
}

QString ScratchDir::path() const
{
    return dir_.path();
}

QString ScratchDir::file(const QString& name) const
{
    return dir_.filePath(name);
}
