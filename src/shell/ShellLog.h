#pragma once
// The logging category of the application's shell and its screens, "lw.shell": its messages can
// be silenced or traced on their own (QT_LOGGING_RULES="lw.shell.debug=false").
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lwShell)
