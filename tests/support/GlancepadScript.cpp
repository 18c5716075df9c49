/*
 * Writes the script lines to a temporary file, starts the program on it with --script, and lets
 * the test wait on it through the event loop. waitForOutput keeps appending the program's output
 * to output_, so text split across reads still matches and later calls see all of it. waitForEnd
 * checks for a normal exit with code 0, and runGlancepadScript chains construction and waitForEnd.
 */
#include "support/GlancepadScript.h"

#include "support/EventLoop.h"

namespace {

// Generous: the program starts under the sanitizers on a busy machine.
constexpr int patienceMs = 120000;

} // namespace

RunningGlancepad::RunningGlancepad(const QString& program, const QByteArray& lines)
{
    // A short write counts as failure too; the process is then never started, so waitForEnd finds
    // it not running.
    if (!script_.open() || script_.write(lines) != lines.size() || !script_.flush())
        return; // waitForEnd reports the program that never started
    process_.start(program, {QStringLiteral("--script"), script_.fileName()});
}

testing::AssertionResult RunningGlancepad::waitForOutput(const QString& text)
{
    const bool said = waitUntil(
        [&] {
            output_ += QString::fromUtf8(process_.readAllStandardOutput());
            // Stops waiting early once the program has exited, so a program that ended without
            // printing the text fails at once instead of after patienceMs.
            return output_.contains(text) || process_.state() == QProcess::NotRunning;
        },
        patienceMs);
    // said alone is not enough, since it is also true when the process simply ended.
    if (said && output_.contains(text))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "glancepad did not say \"" << text.toStdString()
                                       << "\": " << output_.toStdString()
                                       << process_.readAllStandardError().toStdString();
}

testing::AssertionResult RunningGlancepad::waitForEnd()
{
    if (!waitUntil([&] { return process_.state() == QProcess::NotRunning; }, patienceMs))
        return testing::AssertionFailure() << "glancepad did not end: " << process_.errorString().toStdString();
    // A crash counts as failure even when its exit code reads 0.
    if (process_.exitStatus() != QProcess::NormalExit || process_.exitCode() != 0)
        return testing::AssertionFailure() << "glancepad failed: " << process_.errorString().toStdString() << " "
                                           << process_.readAllStandardError().toStdString();
    return testing::AssertionSuccess();
}

testing::AssertionResult runGlancepadScript(const QString& program, const QByteArray& lines)
{
    return RunningGlancepad(program, lines).waitForEnd();
}
