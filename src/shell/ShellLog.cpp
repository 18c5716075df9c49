/*
 * Defines the shell's logging category under the name "lw.shell".
 */
#include "shell/ShellLog.h"

Q_LOGGING_CATEGORY(lwShell, "lw.shell")
