#pragma once
// The stand-in service as tests and the ledgerwick-standin program use it: owns the data set,
// the fault script, the request log, the mails it would send and the HTTP server on 127.0.0.1.
// Start it on port 0 to get a free port; point the application's service address at serviceUrl()
// and its web host at webHost(). Setup and reading go through the data set under the service's
// lock.
#include "service/FaultScript.h"
#include "service/Outbox.h"
#include "service/RequestLog.h"
#include "service/StandinData.h"

#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace httplib {
class Server;
}
class HttpChannels;

class StandinService {
public:
    StandinService();
    ~StandinService();
    StandinService(const StandinService&) = delete;
    StandinService& operator=(const StandinService&) = delete;

    // Listens on 127.0.0.1:port (0: a free port, then read port()). False when the port is taken
    // or the service already runs.
    bool start(int port = 0);
    void stop();
    bool isRunning() const { return server_ != nullptr; }
    int port() const { return port_; }
    QString serviceUrl() const; // "http://127.0.0.1:<port>/soap/"
    QString webHost() const; // "http://127.0.0.1:<port>"

    // The data set as a JSON file; a file that cannot be read leaves the data unchanged.
    bool loadDataSet(const QString& path, QString* error = nullptr);
    bool saveDataSet(const QString& path, QString* error = nullptr) const;

    // Runs fn on the data set under the service's lock and returns its result.
    template <typename Fn> auto withData(Fn&& fn)
    {
        std::lock_guard lock(dataMutex_);
        return fn(data_);
    }
    // Shorthands for test setup and reading.
    qint64 createAccount(const QString& email, const QString& password, const QString& name = {});
    qint64 addUser(const StandinUser& user);
    qint64 addObject(qint64 familyId, ObjectKind kind, const FieldMap& fields);
    std::optional<StandinObject> object(qint64 objectId);
    std::optional<StandinUser> user(qint64 userId);
    qint64 revision(qint64 familyId);

    FaultScript& faults() { return faults_; }
    // Lets one request held by a scripted hold go (the next one held, when none waits yet).
    void releaseHeld();
    // How many held requests the service has answered, whether or not anyone still listened.
    int heldAnswered() const;
    RequestLog& log() { return log_; }
    // The mails the service would have sent.
    Outbox& outbox() { return outbox_; }

private:
    mutable std::mutex dataMutex_;
    StandinData data_;
    FaultScript faults_;
    RequestLog log_;
    Outbox outbox_;
    std::unique_ptr<HttpChannels> channels_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};
