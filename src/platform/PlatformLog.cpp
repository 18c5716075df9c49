/*
 * Defines the platform layer's logging category declared in the header.
 */
#include "platform/PlatformLog.h"

Q_LOGGING_CATEGORY(lwPlatform, "lw.platform")
