#pragma once
// Asks the service for its message to users at most once a calendar day and hands a message not
// shown before (a new id and some text) to the presenter, 0.6 s after the answer. Every decoded
// answer renews the stored date and id, shown or not; a failed request, an HTTP error or a body
// that is not the message's JSON is silent and stores nothing, so the next start asks again.
// One request at a time; main thread only (the reply arrives on it).
#include "shell/WhatsNewMessageDTO.h"
#include "shell/WhatsNewStorage.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

class WhatsNewCoordinator final : public QObject {
    Q_OBJECT
public:
    // Shows the message; the shell hands one that does nothing once its screen is gone.
    using Presenter = std::function<void(const WhatsNewMessageDTO&)>;

    WhatsNewCoordinator(Presenter presenter, WhatsNewStorage storage, QObject* parent = nullptr);
    ~WhatsNewCoordinator() override;

    void start();
    bool isRequestInProgress() const { return isRequestInProgress_; }

    // The service address without its last path component, with the one query item
    // "action=message"; nothing for an address that is not an absolute URL.
    static std::optional<QUrl> messageUrl(const QString& serverAddress);
    // Whether a decoded answer is shown, given the id remembered before the request (two
    // absent ids are equal).
    static bool shouldShow(const std::optional<qint64>& rememberedId, const WhatsNewMessageDTO& answer);

private:
    void request(const std::optional<qint64>& rememberedId);
    void answered(QNetworkReply* reply, const std::optional<qint64>& rememberedId);

    Presenter presenter_;
    WhatsNewStorage storage_;
    QNetworkAccessManager* network_;
    bool isRequestInProgress_ = false;
};
