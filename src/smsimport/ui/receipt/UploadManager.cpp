/*
 * Uploads one receipt file at a time. performLargeUploadFile cancels any running reply, builds a
 * multipart POST from the stored credentials and the file, and keeps the reply in reply_. The
 * finished handler sends the outcome to uploadFailed or uploadFinished, and both show an alert and
 * end in finish, which deletes the file and tells the delegate. A set delegate hears
 * startedUploadPhoto before finishedUploadPhotoWith, even when the upload fails before any request
 * is sent.
 */
#include "smsimport/ui/receipt/UploadManager.h"

#include "foundation/AlertHelper.h"
#include "platform/Localization.h"
#include "platform/MainQueue.h"
#include "platform/ui/ViewController.h"
#include "smsimport/ui/receipt/UploadReply.h"
#include "store/screens/UICoreDataStorage.h"
#include "sync/protocol/ProtocolEnvironment.h"
#include "sync/protocol/transport/NetworkPolicy.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

// A plain form field: its name goes into the Content-Disposition header and its value becomes the
// UTF-8 body.
QHttpPart textPart(const QString& name, const QString& value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(value.toUtf8());
    return part;
}

} // namespace

UploadManager::UploadManager(ViewController* presenter, UICoreDataStorage& storage,
                             std::function<void()> alertWrongLogin, QObject* parent)
    : QObject(parent)
    , presenter_(presenter)
    , storage_(storage)
    , alertWrongLogin_(std::move(alertWrongLogin))
    , network_(new QNetworkAccessManager(this))
{
}

UploadManager::~UploadManager()
{
    if (reply_)
        reply_->abort();
}

QUrl UploadManager::getUploadUrl()
{
    QString address = ProtocolEnvironment::current().serverAddress();
    address.replace(QLatin1String("soap/"), QLatin1String("?module=v2_fileLoad&action=check_submit"));
    return QUrl(address);
}

void UploadManager::performLargeUploadFile(UploadManagerDelegate* delegate, const QString& filePath)
{
    if (reply_) {
        // The cancelled upload ends quietly: its file goes, its delegate has been replaced.
        QNetworkReply* cancelled = reply_;
        reply_ = nullptr;
        cancelled->disconnect(this);
        cancelled->abort();
        cancelled->deleteLater();
        QFile::remove(uploadedFilePath_);
    }
    delegate_ = delegate;
    uploadedFilePath_ = filePath;
    // The form carries the login and password: no request where they may not go.
    const std::optional<QNetworkRequest> request =
        NetworkPolicy::request(NetworkPolicy::Purpose::receiptUpload, getUploadUrl());
    if (!request) {
        if (delegate_)
            delegate_->startedUploadPhoto();
        // The failure is posted rather than reported here, so it reaches the delegate after
        // startedUploadPhoto and after this call has returned.
        MainQueue::async(this, [this] { uploadFailed(QStringLiteral("the service address is not https")); });
        return;
    }
    auto* file = new QFile(filePath);
    if (!file->open(QIODevice::ReadOnly)) {
        const QString why = file->errorString();
        delete file;
        if (delegate_)
            delegate_->startedUploadPhoto();
        MainQueue::async(this, [this, why] { uploadFailed(why); });
        return;
    }
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // A missing user dictionary gives an empty map, and an empty password or email leaves its
    // field out of the form.
    const QVariantMap user = storage_.getUserDictionary().value_or(QVariantMap());
    if (const QString password = user.value(QStringLiteral("password")).toString(); !password.isEmpty())
        form->append(textPart(QStringLiteral("pass"), password));
    if (const QString login = user.value(QStringLiteral("email")).toString(); !login.isEmpty())
        form->append(textPart(QStringLiteral("login"), login));
    QHttpPart photo;
    photo.setHeader(QNetworkRequest::ContentDispositionHeader,
                    QStringLiteral("form-data; name=\"checkFile\"; filename=\"file.jpg\""));
    photo.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/jpeg"));
    photo.setBodyDevice(file);
    // Ownership chains the file to the form and the form to the reply, so the reply's deleteLater
    // in the finished handler frees all three.
    file->setParent(form);
    form->append(photo);

    QNetworkReply* reply = network_->post(*request, form);
    form->setParent(reply);
    reply_ = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        reply_ = nullptr;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A transport error without an HTTP status reports the error text; any status outside
        // 200–299, for example 404, reports "HTTP 404"; only a 2xx answer has its body read.
        if (reply->error() != QNetworkReply::NoError && status == 0)
            uploadFailed(reply->errorString());
        else if (status < 200 || status > 299)
            uploadFailed(QStringLiteral("HTTP %1").arg(status));
        else
            uploadFinished(reply->readAll());
    });
    if (delegate_)
        delegate_->startedUploadPhoto();
}

void UploadManager::uploadFailed(const QString& description)
{
    AlertHelper::showAlertFromWithMessage(
        presenter_,
        QStringLiteral("%1\r\n%2")
            .arg(Localized(QStringLiteral("Ошибка загрузки чека. Попробуйте повторить позже.")), description));
    finish();
}

void UploadManager::uploadFinished(const QByteArray& body)
{
    const UploadReply reply = UploadReply::fromBody(body);
    if (reply.wrongLogin) {
        if (alertWrongLogin_)
            MainQueue::async(this, alertWrongLogin_);
    } else {
        AlertHelper::showAlertFromWithMessage(presenter_, reply.message);
    }
    finish();
}

void UploadManager::finish()
{
    // The file is removed before the delegate hears of it, so the path it receives no longer names
    // a file.
    QFile::remove(uploadedFilePath_);
    if (delegate_)
        delegate_->finishedUploadPhotoWith(uploadedFilePath_);
}
