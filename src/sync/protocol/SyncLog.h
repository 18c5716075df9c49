#pragma once
// The logging category of synchronisation, "lw.sync", for every sync folder: its messages can be
// silenced or traced on their own (QT_LOGGING_RULES="lw.sync.debug=false").
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lwSync)
