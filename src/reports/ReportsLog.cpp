/*
 * The single definition for the category declared in ReportsLog.h.
 */
#include "reports/ReportsLog.h"

Q_LOGGING_CATEGORY(lwReports, "lw.reports")
