#pragma once
// The application's keychain backend: secrets in the desktop keyring through QtKeychain.
// QtKeychain's jobs are asynchronous and its job scheduler is a process-wide object bound to
// the thread that first used it, so every job of the process runs on one keychain queue of its
// own. A call blocks its caller until the job answers (or a time limit passes), without ever
// spinning an event loop on the caller's thread, so it is safe from the main thread and from
// any queue. The plaintext fallback of QtKeychain stays off: when no keyring answers, the call
// fails and nothing is written anywhere else.
#include "platform/Keychain.h"

#include <chrono>
#include <functional>

class QObject;

namespace QKeychain {
class Job;
}

class QtKeychainBackend final : public KeychainBackend {
public:
    // How long a call waits for the keyring; a keyring that has not answered by then has failed.
    static constexpr std::chrono::seconds answerTimeout{30};

    bool store(const QString& service, const QString& account, const QString& secret) override;
    std::optional<QString> read(const QString& service, const QString& account) override;
    bool remove(const QString& service, const QString& account) override;

private:
    struct Answer {
        bool ok = false;
        QString secret;
    };
    using JobFactory = std::function<QKeychain::Job*(QObject* parent)>;

    // Makes the job on the keychain queue, starts it and waits for its answer.
    static Answer run(const JobFactory& makeJob);
};
