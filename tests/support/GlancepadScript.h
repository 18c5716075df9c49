#pragma once
// The glancepad program run as a person at it would use it, in a process of its own: it reads the
// payments from a script (one "amount template" per line, maybe with the title the template's
// button must show first), saves them where the application takes them from, and ends.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryFile>

#include <gtest/gtest.h>

// glancepad running on a script while the test goes on; the event loop runs while it waits.
class RunningGlancepad {
public:
    // `program`: the glancepad binary the test was built with.
    RunningGlancepad(const QString& program, const QByteArray& lines);

    // Once the program has said `text` on its output (it tells what it waits for).
    testing::AssertionResult waitForOutput(const QString& text);
    // Fails with the program's error output when it does not end, or ends with an error.
    testing::AssertionResult waitForEnd();

private:
    QTemporaryFile script_;
    QProcess process_;
    QString output_;
};

// Runs glancepad on `lines` to its end.
testing::AssertionResult runGlancepadScript(const QString& program, const QByteArray& lines);
