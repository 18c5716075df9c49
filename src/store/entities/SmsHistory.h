#pragma once
// One bank SMS text or receipt code sent to the service for parsing; a receipt's code is kept as
// "QR:" followed by the code.
#include "store/entities/RowRef.h"

#include <QDateTime>
#include <QString>

struct SmsHistory {
    qint64 pk = 0;
    qint32 moId = 0;
    QDateTime date;
    QString smsText;
    qint32 status = 0;
    bool is_qr = false;
    qint32 notifyUser = 0;
    double summa = 0.0;
    qint32 type = 0;
    RowRef record;
    RowRef user;
    RowRef currency;
};
