/*
 * Holds the current user's SMS import settings in memory under a mutex and stores them in the
 * per-user state dictionary. reload reads the stored values and then, when a catalog is installed,
 * runs checkAgainst through the catalog's whenAnswering to replace ids the user can no longer see;
 * either path ends by persisting the values. shared() creates the instance on first use, loads it
 * once and registers reload as the user-settings reloader. The getters and setters each go through
 * read or write on one field of Values.
 */
#include "smsimport/core/SmsSynchronizationSettings.h"

#include "foundation/GlobalState.h"
#include "foundation/UserStateDictionary.h"
#include "smsimport/core/SmsSettingsCatalog.h"

#include <QVariantMap>

namespace {

const QString enabledKey = QStringLiteral("SmsSettingsEnabled");
const QString placeKey = QStringLiteral("SmsSettingsPlace");
const QString placeToKey = QStringLiteral("SmsSettingsPlaceTo");
const QString categoryKey = QStringLiteral("SmsSettingsCategory");
const QString sourceKey = QStringLiteral("SmsSettingsSource");
const QString offsetKey = QStringLiteral("SmsSettingsTimezoneOffset");
const QString commentKey = QStringLiteral("SmsSettingsSaveSmsToComment");

std::mutex catalogMutex;
// Swapped under catalogMutex; catalog() returns a copy, so a check already under way keeps its
// catalog alive even if another one is installed.
std::shared_ptr<const SmsSettingsCatalog> installedCatalog;

std::shared_ptr<const SmsSettingsCatalog> catalog()
{
    std::lock_guard<std::mutex> hold(catalogMutex);
    return installedCatalog;
}

qint64 storedId(const QVariantMap& state, const QString& key)
{
    // A key that is missing reads as unset.
    return state.value(key, SmsSynchronizationSettings::unset).toLongLong();
}

qint64 loadPlace(qint64 stored, const SmsSettingsCatalog& store)
{
    // A visible stored place is kept; otherwise the first visible place is used, or 0 when there
    // is none.
    if (store.isVisiblePlace(stored))
        return stored;
    const QList<qint64> places = store.visiblePlaces();
    return places.isEmpty() ? 0 : places.first();
}

qint64 loadPlaceTo(qint64 stored, qint64 place, const SmsSettingsCatalog& store)
{
    // A stored target is kept only when it is visible and differs from the place; with place 4 and
    // visible places [4, 7], the result is 7, and with [4] alone it is unset.
    if (stored != place && store.isVisiblePlace(stored))
        return stored;
    for (qint64 candidate : store.visiblePlaces()) {
        if (candidate != place)
            return candidate;
    }
    return SmsSynchronizationSettings::unset;
}

qint64 loadChecked(qint64 stored, bool visible, std::optional<qint64> any)
{
    // A hidden or missing id is replaced by any visible one, or by unset when none exists.
    return visible ? stored : any.value_or(SmsSynchronizationSettings::unset);
}

} // namespace

SmsSynchronizationSettings& SmsSynchronizationSettings::shared()
{
    static SmsSynchronizationSettings instance;
    // A static initialiser runs this lambda once: it loads the values and registers the reloader
    // before the first caller gets the instance.
    static const bool following = [] {
        instance.reload();
        setUserSettingsReloader([] { instance.reload(); });
        return true;
    }();
    Q_UNUSED(following);
    return instance;
}

void SmsSynchronizationSettings::setCatalog(std::shared_ptr<const SmsSettingsCatalog> newCatalog)
{
    std::lock_guard<std::mutex> hold(catalogMutex);
    installedCatalog = std::move(newCatalog);
}

void SmsSynchronizationSettings::reload()
{
    const QString ident = currentUserIdentString();
    // With no user, the ids are reset and enabled is set to true while the other fields keep their
    // values; nothing is persisted.
    if (ident.isEmpty()) {
        std::lock_guard<std::mutex> hold(mutex_);
        values_.place = values_.placeTo = values_.category = values_.source = unset;
        values_.enabled = true;
        return;
    }
    const QVariantMap state = UserStateDictionary::dictionary(ident);
    Values loaded;
    loaded.place = storedId(state, placeKey);
    loaded.placeTo = storedId(state, placeToKey);
    loaded.category = storedId(state, categoryKey);
    loaded.source = storedId(state, sourceKey);
    loaded.timezoneOffset = state.value(offsetKey, 0).toInt();
    loaded.saveSmsToComment = state.value(commentKey, true).toBool();
    // Without stored values, the offset is 0, saving to the comment is on and the import is off.
    loaded.enabled = state.value(enabledKey, false).toBool();
    {
        std::lock_guard<std::mutex> hold(mutex_);
        // All values are replaced at once, so the getters return the stored ids until the check
        // corrects them.
        values_ = loaded;
    }
    const auto store = catalog();
    if (!store)
        return persistSettings();
    // The lambda holds its own catalog pointer and the user ident, since it may run later on the
    // store's queue.
    store->whenAnswering([this, store, ident] { checkAgainst(*store, ident); });
}

void SmsSynchronizationSettings::checkAgainst(const SmsSettingsCatalog& store, const QString& ident)
{
    // A logout or another login since the reload made these values someone else's.
    if (currentUserIdentString() != ident)
        return;
    // Works on a copy, so the catalog queries run without holding mutex_.
    Values checked = snapshot();
    checked.place = loadPlace(checked.place, store);
    // The target place is checked against the place already corrected above, so the two stay
    // distinct whenever another visible place exists.
    checked.placeTo = loadPlaceTo(checked.placeTo, checked.place, store);
    checked.category =
        loadChecked(checked.category, store.isVisibleCategory(checked.category), store.anyVisibleCategory());
    checked.source = loadChecked(checked.source, store.isVisibleSource(checked.source), store.anyVisibleSource());
    {
        std::lock_guard<std::mutex> hold(mutex_);
        // Only the four ids are written back, so a change to enabled, the offset or the comment
        // made during the check is kept.
        values_.place = checked.place;
        values_.placeTo = checked.placeTo;
        values_.category = checked.category;
        values_.source = checked.source;
    }
    persistSettings();
}

void SmsSynchronizationSettings::persistSettings()
{
    const Values current = snapshot();
    // All seven keys are written for the user current at the moment of writing.
    UserStateDictionary::update(currentUserIdentString(), [&](QVariantMap& state) {
        state.insert(enabledKey, current.enabled);
        state.insert(placeKey, current.place);
        state.insert(placeToKey, current.placeTo);
        state.insert(categoryKey, current.category);
        state.insert(sourceKey, current.source);
        state.insert(offsetKey, current.timezoneOffset);
        state.insert(commentKey, current.saveSmsToComment);
    });
}

bool SmsSynchronizationSettings::enabled() const
{
    return read(&Values::enabled);
}
qint64 SmsSynchronizationSettings::place() const
{
    return read(&Values::place);
}
qint64 SmsSynchronizationSettings::placeTo() const
{
    return read(&Values::placeTo);
}
qint64 SmsSynchronizationSettings::category() const
{
    return read(&Values::category);
}
qint64 SmsSynchronizationSettings::source() const
{
    return read(&Values::source);
}
qint32 SmsSynchronizationSettings::timezoneOffset() const
{
    return read(&Values::timezoneOffset);
}
bool SmsSynchronizationSettings::saveSmsToComment() const
{
    return read(&Values::saveSmsToComment);
}
void SmsSynchronizationSettings::setEnabled(bool enabled)
{
    write(&Values::enabled, enabled);
}
void SmsSynchronizationSettings::setPlace(qint64 id)
{
    write(&Values::place, id);
}
void SmsSynchronizationSettings::setPlaceTo(qint64 id)
{
    write(&Values::placeTo, id);
}
void SmsSynchronizationSettings::setCategory(qint64 id)
{
    write(&Values::category, id);
}
void SmsSynchronizationSettings::setSource(qint64 id)
{
    write(&Values::source, id);
}
void SmsSynchronizationSettings::setTimezoneOffset(qint32 hours)
{
    write(&Values::timezoneOffset, hours);
}
void SmsSynchronizationSettings::setSaveSmsToComment(bool save)
{
    write(&Values::saveSmsToComment, save);
}

bool SmsSynchronizationSettings::placeObjsCollision() const
{
    std::lock_guard<std::mutex> hold(mutex_);
    // An unset place or target never counts as a collision.
    return values_.place != unset && values_.placeTo != unset && values_.place == values_.placeTo;
}

bool SmsSynchronizationSettings::remoteSynchronizationEnabled() const
{
    std::lock_guard<std::mutex> hold(mutex_);
    const Values& v = values_;
    const bool allSet = v.place != unset && v.placeTo != unset && v.source != unset && v.category != unset;
    // Needs the import enabled, all four ids set and two different places; place 3 with target 3
    // gives false.
    return v.enabled && allSet && v.place != v.placeTo;
}
