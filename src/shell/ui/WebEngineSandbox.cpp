/*
 * Decides from the effective user id and the environment whether the engine would abort. The pure
 * check is kept apart from the call that reads this process's own values.
 */
#include "shell/ui/WebEngineSandbox.h"

#include <QRegularExpression>

#include <unistd.h>

namespace WebEngineSandbox {

bool refusesToStart(unsigned effectiveUserId, const QProcessEnvironment& environment)
{
    // Any non-root user means the engine starts. So does the disable variable being present with
    // any value, even an empty one.
    if (effectiveUserId != 0 || environment.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")))
        return false;
    // Splits on runs of whitespace: "--a  --no-sandbox" matches, "--no-sandbox=1" does not.
    const QStringList flags = environment.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"))
                                  .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return !flags.contains(QStringLiteral("--no-sandbox"));
}

bool refusesThisProcess()
{
    return refusesToStart(geteuid(), QProcessEnvironment::systemEnvironment());
}

} // namespace WebEngineSandbox
