#pragma once
// The upload of the stored error reports: three seconds after launch, when the network is
// reachable and the last confirmed upload is more than an hour old, every stored report goes to
// the service in one form POST; a confirmed upload records its time and removes the reports it
// carried (a report saved meanwhile stays), a failed one keeps everything. At most one upload
// per run. Main thread.
#include "sync/protocol/DataProviderDelegate.h"

#include <QObject>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class BWQuincyManager;
class DataProvider;

// A QObject: the delayed start dies with it.
class CrashReportSender final : public QObject, public DataProviderDelegate {
public:
    static constexpr int startDelayMs = 3000;
    static constexpr qint64 minimumPauseSeconds = 3599;

    CrashReportSender(BWQuincyManager& reports, std::function<bool()> reachable);
    ~CrashReportSender() override;

    void delayStartManager();
    // Sends when there is something to send and the rules allow it.
    void startManager();
    bool hasStarted() const { return provider_ != nullptr; }

    // More than an hour (in whole seconds) since the last confirmed upload.
    static bool doSendCrashReport(qint64 nowSeconds, qint64 lastTimeSendCrash);
    // The form body: every entry with a text "Subject" and "Body" under a numbered line, and
    // the last entry's user, login and version; every value percent-encoded. Empty when no
    // entry qualifies, none when the last entry is not a report.
    static std::optional<QString> createCrashReportMessage(const QVariantList& reports, const QString& version);

    void didFinishDataProviding(DataProvider* provider) override;

private:
    BWQuincyManager& reports_;
    std::function<bool()> reachable_;
    std::unique_ptr<DataProvider> provider_;
    QVariantList sent_;
};
