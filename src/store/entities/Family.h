#pragma once
// One family account of the service; everything shared hangs on it, and deleting it deletes its
// users and all they own (the schema's cascades). `revision` is the service revision last applied.
#include <QString>

struct Family {
    qint64 pk = 0; // internal row key; 0 until the row is inserted
    qint32 moId = 0;
    QString name;
    QString revision;
};
