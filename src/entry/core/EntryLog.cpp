/*
 * Defines the lwEntry logging category that the header declares, for use with qCWarning.
 */
#include "entry/core/EntryLog.h"

Q_LOGGING_CATEGORY(lwEntry, "lw.entry")
