/*
 * Defines the synchronisation logging category that SyncLog.h declares.
 */
#include "sync/protocol/SyncLog.h"

Q_LOGGING_CATEGORY(lwSync, "lw.sync")
