#include "support/GlancepadScript.h"

#include <QProcess>
#include <QTemporaryFile>

testing::AssertionResult runGlancepadScript(const QString& program, const QByteArray& lines)
{
    QTemporaryFile script;
    if (!script.open() || script.write(lines) != lines.size() || !script.flush())
        return testing::AssertionFailure() << "the script could not be written";
    QProcess glancepad;
    glancepad.start(program, {QStringLiteral("--script"), script.fileName()});
    // Generous: the program starts under the sanitizers on a busy machine.
    if (!glancepad.waitForFinished(120000))
        return testing::AssertionFailure() << "glancepad did not end: " << glancepad.errorString().toStdString();
    if (glancepad.exitStatus() != QProcess::NormalExit || glancepad.exitCode() != 0)
        return testing::AssertionFailure() << "glancepad failed: " << glancepad.readAllStandardError().toStdString();
    return testing::AssertionSuccess();
}
