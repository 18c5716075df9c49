#pragma once
// Named notifications within one process ("LWNotificationSyncFinished", ...). An observer with a
// context object is called on that object's thread (screens pass themselves, so they are called on
// the main thread); an observer without one is called on the posting thread. An observer removed
// before a queued delivery runs is not called any more.
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class QObject;

struct Notification {
    QString name;
    QVariantMap userInfo;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    void addObserver(const void* observer, const QString& name, Handler handler, QObject* context = nullptr);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const QString& name);

    void post(const QString& name, const QVariantMap& userInfo = {});
    // Posts from the main thread, without waiting: the way workers tell screens that data changed.
    void postOnMainThread(const QString& name, const QVariantMap& userInfo = {});

private:
    struct Entry {
        std::uint64_t id;
        const void* observer;
        QString name;
        Handler handler;
        bool hasContext;
        QPointer<QObject> context;
    };

    bool isRegistered(std::uint64_t id) const;
    void deliver(const Entry& entry, const Notification& notification);

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
};
