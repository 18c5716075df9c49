#pragma once
// What the date picker hands back, only after the user tapped a day.
#include <QDateTime>

class SetChangedDateDelegate {
public:
    virtual ~SetChangedDateDelegate() = default;
    virtual void setChangedDate(const QDateTime& date) = 0;
};
