#pragma once
// The maps of the upload requests: one map per changed place, currency, purchase or record,
// each an ordered list of key/type/value items whose first item names the object: "client_id"
// for an object the service has not seen yet, "server_id" for one it knows. Texts the user
// typed (names, codes, comments) are escaped with the text utilities' escaping, which the
// service relies on; every other value goes as it is, and a number or flag the object has no
// value for is left out. Pure functions.
#include "store/entities/CurrencyObject.h"
#include "store/entities/RepositoryObject.h"
#include "sync/protocol/RequestBuilder.h"

#include <QVariantMap>

class UploadMaps {
public:
    // "client_id" for the "add" list, "server_id" for "upd".
    static QString idKey(const QString& operation);

    static SoapMap place(const RepositoryObject& place, const QString& idKey);
    static SoapMap currency(const CurrencyObject& currency, const QString& idKey);
    // From the purchase's dictionary (Purchase::getDictionaryFromPurchase).
    static SoapMap purchase(const QVariantMap& purchase, const QString& idKey);
    // From the record's server dictionary; `pairId` names the first record of its transfer or
    // exchange on the second one.
    static SoapMap record(const QVariantMap& record, const QString& operation, const QString& pairId = {});
    // A record's map with the item that names the first record of its pair (`pairId`) put in.
    static SoapMap withPartner(SoapMap record, const QString& operation, const QString& pairId);
    // The map of an addition of a change-set kind sent again from what was kept of it
    // (SentMap::mapItems), with the items that name the object by its client id put back.
    static SoapMap addition(const QString& kind, const QString& clientId, const SoapMap& kept);
    // The value of the map's item `key`; an empty text when it has none.
    static QString valueOf(const SoapMap& map, const QString& key);
};
