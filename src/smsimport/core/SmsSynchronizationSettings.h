#pragma once
// The logged-in user's SMS import settings: whether import is on, the default place, second
// place, expense category and income source the service uses when an SMS names none, the
// time-zone offset of bank SMS dates and whether the SMS text goes into the comment. They live
// in the user's per-user state dictionary; every value is read from the engine's queue and
// the main thread, so each is read and written under one lock.
#include <QString>

#include <memory>
#include <mutex>

class SmsSettingsCatalog;

class SmsSynchronizationSettings {
public:
    static constexpr qint64 unset = -1;

    // Created on first use, loaded at once, and reloaded whenever the foundation reloads the
    // per-user settings (logout, settings applied again).
    static SmsSynchronizationSettings& shared();
    // The store's answers used to check the stored ids. Without one, stored ids are kept as
    // they are and missing ones stay unset.
    static void setCatalog(std::shared_ptr<const SmsSettingsCatalog> catalog);

    // From the current user's dictionary, then checked against the store where it answers (at
    // once on the engine's queue, soon after from elsewhere) and written back. Without a current
    // user: the four ids unset and import enabled; nothing read or written.
    void reload();
    // Writes the seven settings into the current user's dictionary.
    void persistSettings();

    bool enabled() const;
    qint64 place() const;
    qint64 placeTo() const;
    qint64 category() const;
    qint64 source() const;
    qint32 timezoneOffset() const;
    bool saveSmsToComment() const;
    void setEnabled(bool enabled);
    void setPlace(qint64 id);
    void setPlaceTo(qint64 id);
    void setCategory(qint64 id);
    void setSource(qint64 id);
    void setTimezoneOffset(qint32 hours);
    void setSaveSmsToComment(bool save);

    // Both places set and equal.
    bool placeObjsCollision() const;
    // Enabled, all four ids set and no collision: only then are SMS texts sent for parsing.
    bool remoteSynchronizationEnabled() const;

private:
    SmsSynchronizationSettings() = default;

    struct Values {
        bool enabled = true;
        qint64 place = unset;
        qint64 placeTo = unset;
        qint64 category = unset;
        qint64 source = unset;
        qint32 timezoneOffset = 0;
        bool saveSmsToComment = true;
    };

    // The four ids that name nothing visible any more replaced as a first load would choose
    // them, then all written back; nothing when `ident` is no longer the current user.
    void checkAgainst(const SmsSettingsCatalog& store, const QString& ident);
    Values snapshot() const
    {
        std::lock_guard<std::mutex> hold(mutex_);
        return values_;
    }

    template <typename T> T read(T Values::*field) const
    {
        std::lock_guard<std::mutex> hold(mutex_);
        return values_.*field;
    }
    template <typename T> void write(T Values::*field, T value)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        values_.*field = value;
    }

    mutable std::mutex mutex_;
    Values values_;
};
