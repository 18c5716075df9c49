#pragma once
// Whether the internet can be reached, answered without blocking and without a request. The
// answer follows the system's network information backend where one loads (NetworkManager, ...);
// where none does, the internet counts as reachable, so a missing backend never stops a sync
// (a real outage then shows up as a network error of the request itself).
// Created on the main thread at start; `isReachable` may be asked from any thread, and change
// callbacks run on the main thread.
#include <QNetworkInformation>
#include <QObject>

#include <atomic>
#include <functional>

class Reachability final : public QObject {
    Q_OBJECT
public:
    static Reachability& shared();

    bool isReachable() const { return reachable_.load(); }
    // Calls `callback` (queued, on `context`'s thread) with the new answer whenever it changes,
    // until `context` is destroyed.
    void onChange(QObject* context, std::function<void(bool reachable)> callback);

    // How a backend's state reads as "internet reachable": only a known lack of the internet
    // (no network, local network or site only) counts as unreachable.
    static bool isInternet(QNetworkInformation::Reachability state);
    // Takes a new state from the backend; emits `changed` when the answer changes.
    void apply(QNetworkInformation::Reachability state);

signals:
    void changed(bool reachable);

private:
    Reachability();
    void attachBackend();

    std::atomic<bool> reachable_{true};
};
