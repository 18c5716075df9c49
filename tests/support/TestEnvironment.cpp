/*
 * Gives the test run a scratch home. If LW_TEST_HOME already names an existing folder, the
 * constructor keeps it and owns nothing. Otherwise it makes a temporary directory and points
 * LW_TEST_HOME, HOME and each XDG variable at it or at a subfolder of it, creating each folder
 * first. The directory is removed with the object.
 */
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

void pointAt(const char* variable, const QString& path)
{
    QDir().mkpath(path);
    qputenv(variable, QFile::encodeName(path));
}

} // namespace

TestEnvironment::TestEnvironment()
{
    const QString inherited = qEnvironmentVariable(homeVariable);
    // A child program started by the run finds its parent's home here, so home_ stays null and
    // only the parent removes the folder.
    if (!inherited.isEmpty() && QDir(inherited).exists())
        return;
    home_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/lw-test-XXXXXX"));
    // Without a home every later setting would land in the user's own folders, so the run stops
    // before any test starts.
    if (!home_->isValid()) {
        std::fprintf(stderr, "no scratch home for the test run: %s\n", qPrintable(home_->errorString()));
        std::exit(1);
    }
    const QString home = home_->path();
    pointAt(homeVariable, home);
    pointAt("HOME", home);
    pointAt("XDG_CONFIG_HOME", home + QStringLiteral("/config"));
    pointAt("XDG_DATA_HOME", home + QStringLiteral("/data"));
    pointAt("XDG_CACHE_HOME", home + QStringLiteral("/cache"));
    pointAt("XDG_STATE_HOME", home + QStringLiteral("/state"));
    // Qt uses a runtime folder only when it is the user's alone.
    pointAt("XDG_RUNTIME_DIR", home + QStringLiteral("/run"));
    QFile::setPermissions(home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TestEnvironment::~TestEnvironment() = default;
