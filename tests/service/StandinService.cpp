// Life cycle and data access of the stand-in service.
#include "service/StandinService.h"

#include "service/HttpChannels.h"

#include <httplib.h>

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <chrono>

namespace {

// The only address the server binds to; webHost() also builds the URLs from it, so the service is
// never reached from another machine.
constexpr const char* kHost = "127.0.0.1";
constexpr size_t kMaxPayload = 16 * 1024 * 1024; // above the 5 MB receipt limit, so it can be answered
constexpr size_t kWorkers = 16; // a first load sends nine calls at once

} // namespace

// HttpChannels keeps references to data_, dataMutex_, faults_, log_ and outbox_, which the header
// declares before channels_. They are therefore built before it and destroyed after it.
StandinService::StandinService()
    : channels_(std::make_unique<HttpChannels>(data_, dataMutex_, faults_, log_, outbox_))
{
}

StandinService::~StandinService()
{
    // Joins the listener thread before the members go. A std::thread that can still be joined when
    // it is destroyed calls std::terminate.
    stop();
}

bool StandinService::start(int port)
{
    // A second start() leaves the running server and its port untouched.
    if (server_)
        return false;
    auto server = std::make_unique<httplib::Server>();
    // Replaces httplib's default task queue with a pool of kWorkers threads.
    server->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server->set_payload_max_length(kMaxPayload);
    // One request per connection ("Connection: close"): an idle kept-alive connection would
    // hold stop() for the whole keep-alive time-out.
    server->set_keep_alive_max_count(1);
    // Pairs with interruptDelays() in stop(). It runs before the handlers are installed and before
    // any request can arrive, so a restarted service delays again.
    channels_->resumeDelays();
    channels_->install(*server);
    // For port 0, bind_to_any_port returns the chosen port, or a value of 0 or below on failure.
    // On every failure path server_ stays null and port_ keeps its old value, so start() may be
    // tried again.
    if (port == 0) {
        port = server->bind_to_any_port(kHost);
        if (port <= 0)
            return false;
    } else if (!server->bind_to_port(kHost, port)) {
        return false;
    }
    port_ = port;
    server_ = std::move(server);
    // The raw pointer stays valid for the thread's whole life because stop() resets server_ only
    // after join().
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // stop() only ends a server that already listens, so do not return before it does.
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void StandinService::stop()
{
    // Makes stop() a no-op when the service is not running, so the destructor may call it after an
    // explicit stop().
    if (!server_)
        return;
    // Interrupts the scripted delays before stopping, so requests waiting in them finish and the
    // join below is not held by them.
    channels_->interruptDelays();
    server_->stop();
    thread_.join();
    // isRunning() turns false here; port_ keeps the last port.
    server_.reset();
}

QString StandinService::serviceUrl() const
{
    return webHost() + QStringLiteral("/soap/");
}

QString StandinService::webHost() const
{
    return QStringLiteral("http://%1:%2").arg(QLatin1String(kHost)).arg(port_);
}

bool StandinService::loadDataSet(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Valid JSON that is not an object, such as "[]", leaves parseError at NoError, so the error
    // text is "not a JSON object".
    if (!document.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError ? parseError.errorString() : "not a JSON object";
        return false;
    }
    // StandinData::fromJson fills error itself. On failure data_ is never touched.
    std::optional<StandinData> read = StandinData::fromJson(document.object(), error);
    if (!read)
        return false;
    // Parsing and validation run without the lock, which is taken only to swap in the new set.
    std::lock_guard lock(dataMutex_);
    data_ = std::move(*read);
    return true;
}

bool StandinService::saveDataSet(const QString& path, QString* error) const
{
    QByteArray text;
    {
        // Serialises under the lock and writes the file after releasing it, so request handlers
        // are not held by disk I/O.
        std::lock_guard lock(dataMutex_);
        text = QJsonDocument(data_.toJson()).toJson();
    }
    // The data set holds the accounts' passwords: readable by its owner only.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(text) != text.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

qint64 StandinService::createAccount(const QString& email, const QString& password, const QString& name)
{
    return withData([&](StandinData& data) { return data.createAccount(email, password, name); });
}

qint64 StandinService::addUser(const StandinUser& user)
{
    return withData([&](StandinData& data) { return data.addUser(user); });
}

qint64 StandinService::addObject(qint64 familyId, ObjectKind kind, const FieldMap& fields)
{
    return withData([&](StandinData& data) { return data.addObject(familyId, kind, fields); });
}

std::optional<StandinObject> StandinService::object(qint64 objectId)
{
    // Copies the object while the lock is held. The pointer into data_ would no longer be guarded
    // once withData returns.
    return withData([&](StandinData& data) -> std::optional<StandinObject> {
        const StandinObject* found = data.object(objectId);
        return found ? std::optional<StandinObject>(*found) : std::nullopt;
    });
}

std::optional<StandinUser> StandinService::user(qint64 userId)
{
    return withData([&](StandinData& data) -> std::optional<StandinUser> {
        const StandinUser* found = data.user(userId);
        return found ? std::optional<StandinUser>(*found) : std::nullopt;
    });
}

qint64 StandinService::revision(qint64 familyId)
{
    return withData([&](StandinData& data) { return data.revision(familyId); });
}

void StandinService::releaseHeld()
{
    channels_->releaseHeld();
}

int StandinService::heldAnswered() const
{
    return channels_->heldAnswered();
}
