#pragma once
// The logging category of the store, "lw.store", for every store folder: its messages can be
// silenced or traced on their own (QT_LOGGING_RULES="lw.store.warning=false").
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lwStore)
