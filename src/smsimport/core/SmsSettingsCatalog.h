#pragma once
// What the SMS import settings ask of the store when they load: which places, categories and
// sources the user can still see. The store side provides it, and says where the questions may be
// asked: the settings reload on the engine's queue and on the main thread, and the main thread
// must not wait for a queue that may be busy with a run.
#include <QList>

#include <functional>
#include <optional>

class SmsSettingsCatalog {
public:
    virtual ~SmsSettingsCatalog() = default;

    // Runs `questions` where the store answers them: at once when the caller is there, else
    // later on the store's queue, so the caller never waits.
    virtual void whenAnswering(std::function<void()> questions) const = 0;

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
