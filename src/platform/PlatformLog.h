#pragma once
// The logging category of the platform layer, "lw.platform": its messages can be silenced or
// traced on their own (QT_LOGGING_RULES="lw.platform.warning=false").
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lwPlatform)
