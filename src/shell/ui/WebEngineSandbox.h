#pragma once
// Whether Qt WebEngine can start in this process. Its browser sandbox does not run for the
// superuser, and the engine then ends the whole process as its first object is made (the store
// left open, the person's work with it). That is known beforehand: the process's user and the two
// ways the environment switches the sandbox off (QTWEBENGINE_DISABLE_SANDBOX, or "--no-sandbox"
// among QTWEBENGINE_CHROMIUM_FLAGS). The program never switches it off itself.
#include <QProcessEnvironment>

namespace WebEngineSandbox {

// True when the engine would refuse to start for a process of that effective user id and
// environment.
bool refusesToStart(unsigned effectiveUserId, const QProcessEnvironment& environment);
// The same for this process.
bool refusesThisProcess();

} // namespace WebEngineSandbox
