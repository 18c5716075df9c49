#pragma once
// The logging category of the balances and their screens, "lw.reports": its messages can be
// silenced or traced on their own (QT_LOGGING_RULES="lw.reports.warning=false").
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lwReports)
