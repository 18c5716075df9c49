/*
 * Defines the lwStore category that the header declares.
 */
#include "store/sqlite/StoreLog.h"

Q_LOGGING_CATEGORY(lwStore, "lw.store")
