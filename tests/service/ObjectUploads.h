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
    // `userId`: the uploading user; an addition that user sent before (same client id, object
    // still there) is answered with the same server id instead of adding it again.
    ObjectUploads(StandinData& data, qint64 familyId, qint64 userId = 0)
        : data_(data)
        , familyId_(familyId)
        , userId_(userId)
    {
    }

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
    qint64 userId_;
};
