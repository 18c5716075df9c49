#pragma once
// What the SMS import settings ask of the store when they load: which places, categories and
// sources the user can still see. The store side provides it (the engine reloads the settings
// on its own queue, so an implementation must reach the store in a way its queues allow).
#include <QList>

#include <optional>

class SmsSettingsCatalog {
public:
    virtual ~SmsSettingsCatalog() = default;

    // A place with this id exists and is not hidden.
    virtual bool isVisiblePlace(qint64 id) const = 0;
    // The places that are neither hidden nor debt places, in the store's order.
    virtual QList<qint64> visiblePlaces() const = 0;
    virtual bool isVisibleCategory(qint64 id) const = 0;
    // Some category that is neither hidden nor the debt category; none when there is none.
    virtual std::optional<qint64> anyVisibleCategory() const = 0;
    virtual bool isVisibleSource(qint64 id) const = 0;
    virtual std::optional<qint64> anyVisibleSource() const = 0;
};
