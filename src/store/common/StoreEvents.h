#pragma once
// What changed in the store, told to the screens on the main thread: one process-wide object
// with a signal per kind of data a screen shows, and the run's start and end and a new day.
// The screens' writer announces what each of its writes changed once it is committed; the
// engine announces what a run changed when it ends. A screen connects, with itself as the
// context, to the signals of what it shows and reloads only that.
//
// Changes are always delivered from the main loop, after the code that made them has returned
// to it, and changes announced before one delivery are told together: each signal of a kind at
// most once, then `syncFinished` with every kind. The run's and the day's signals come at once
// when announced on the main thread, else from the main loop; either way after the changes
// announced before them.
#include <QFlags>
#include <QObject>

#include <functional>
#include <mutex>

class StoreEvents final : public QObject {
    Q_OBJECT
public:
    enum Change {
        records = 0x01, // operations of every kind, in their days and places
        pairs = 0x02, // the links of transfers and exchanges
        places = 0x04, // places, currencies, categories, sources and the other dictionaries
        balances = 0x08, // the saved balances
        shopping = 0x10, // shopping lists and their purchases
        smsItems = 0x20, // the SMS history and its waiting texts
    };
    Q_DECLARE_FLAGS(Changes, Change)
    static constexpr Changes everything{records | pairs | places | balances | shopping | smsItems};

    // Lives in the main thread whichever thread asks first.
    static StoreEvents& shared();

    // Calls `reload` once per delivery that changed any of `kinds`, on the screen's thread, for
    // as long as the screen lives: for a screen that shows several kinds.
    static QMetaObject::Connection follow(QObject* screen, Changes kinds, std::function<void()> reload);

    // From any thread.
    void announce(Changes changes);
    void announceStartSync();
    void announceLastSync();
    void announceUpdateDate();

signals:
    void recordsChanged();
    void pairsChanged();
    void placesChanged();
    void balancesChanged();
    void shoppingChanged();
    void smsItemsChanged();
    // After the signals of the kinds above: stored data changed (`changes` says which).
    void syncFinished(StoreEvents::Changes changes);
    // A run of the engine started (before its first request).
    void startSync();
    // A run ended, whatever its outcome; the run flag is already off.
    void lastSync();
    // The calendar day or the clock changed under the application (midnight, a time change).
    void updateDate();

private:
    StoreEvents();
    void deliverChanges();
    void onMainThread(const std::function<void()>& tell);

    std::mutex mutex_;
    Changes pending_;
    bool deliveryQueued_ = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(StoreEvents::Changes)
