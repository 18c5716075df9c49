#pragma once
// The logging category of operation entry, "lw.entry": its messages can be silenced or traced
// on their own (QT_LOGGING_RULES="lw.entry.warning=false").
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lwEntry)
