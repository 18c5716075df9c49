/*
 * Builds the day-name list by passing each UTF-8 Russian key, in order, through Localized.
 */
#pragma once
#include "platform/Localization.h"

#include <QStringList>

inline QStringList dayNames()
{
    static const char* const keys[] = {"Понедельник", "Вторник"};
    QStringList names;
    for (const char* key : keys)
        names << Localized(QString::fromUtf8(key));
    return names;
}
