#pragma once
// A currency as the upload of changed currencies reads it (built by Currency::getCurrencyObject;
// the caller sets family_id). The rate stays a double so the uploaded rate is the stored one.
#include <QString>

struct CurrencyObject {
    qint32 currensy_id = 0;
    QString name;
    QString code;
    double course = 0.0;
    qint32 family_id = 0;
    bool isDefault = false;
    bool isAutoupdate = false;
    bool isHidden = false;
};
