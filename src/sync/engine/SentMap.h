#pragma once
// What the engine keeps of an addition or change it sent, so that a later run can recognise the
// service's copy of it when the answer never came: the map's items that describe the object, as
// a text for the change-log row. Items that name objects by the client's own ids (the map's first item, a
// purchase's "id", the partner of a transfer or exchange) are left out: the service's copy
// carries its own ids there (and a change's first item is the object's id itself). Pure functions.
#include "sync/protocol/RequestBuilder.h"

#include <QJsonArray>
#include <QString>
#include <QVariantMap>

class SentMap {
public:
    static QString text(const SoapMap& map);
    // True when the service's object (a dictionary as its lists give it) agrees with every kept
    // item: numbers by value, flags by truth, texts once decoded as replies are. An item the
    // object does not carry was given back empty (another member may have emptied it), unless
    // its key is one that lists of the service leave out.
    static bool matches(const QString& text, const QVariantMap& object);
    // The same with the text's items read once (`items`), for comparing one text with many objects.
    static QJsonArray items(const QString& text);
    static bool matches(const QJsonArray& items, const QVariantMap& object);

    // A key of what `items` compare, for looking up the objects they may match instead of trying
    // each: an object that matches has the key the sent values have (`key(items)`); one with
    // another key does not match. Items are compared only under the same keys and types
    // (`shape`), so the objects' keys are made once per shape.
    static QString key(const QJsonArray& items);
    static QString key(const QJsonArray& items, const QVariantMap& object);
    static QString shape(const QJsonArray& items);
    // The kept items as map items again, for an addition sent again from what was kept of it.
    static SoapMap mapItems(const QString& text);
};
