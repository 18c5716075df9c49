#pragma once
// The glancepad program run as a person at it would use it, in a process of its own: it reads the
// payments from a script (one "amount template" per line), saves them where the application
// takes them from, and ends.
#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

// `program`: the glancepad binary the test was built with. Fails with the program's error output
// when it does not end, or ends with an error.
testing::AssertionResult runGlancepadScript(const QString& program, const QByteArray& lines);
