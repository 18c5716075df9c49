#pragma once
// Applies the application's uploads (setPlaceList, setCurrencyList, setAccumList,
// setRecordList) to one family and builds the id answers: an added object (first key
// "client_id") gets a new server id and {client_id, server_id, status "added"}; an updated
// one ("server_id") gets {server_id, status "updated"} and no client_id. The second record of
// a transfer or exchange names the first by a pair key; both records are then linked through
// "server_move_id" / "server_change_id".
#include "service/StandinData.h"

#include <QVariantList>

class ObjectUploads {
public:
    ObjectUploads(StandinData& data, qint64 familyId) : data_(data), familyId_(familyId) {}

    QVariantList apply(ObjectKind kind, const std::vector<FieldMap>& maps);

private:
    struct Stored {
        FieldMap fields;
        QStringList removedKeys;
    };
    Stored storedFields(ObjectKind kind, const FieldMap& sent) const;
    // The server id of the record this one pairs with, from its pair key; 0 when none.
    qint64 partnerOf(const FieldMap& sent, const QHash<qint64, qint64>& addedIds, QString* linkKey) const;
    void linkPartner(qint64 partnerId, qint64 recordId, const QString& linkKey);

    StandinData& data_;
    qint64 familyId_;
};
