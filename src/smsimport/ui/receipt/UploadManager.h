#pragma once
// Sends a receipt photo to the service's file-load module as a multipart form (the user's
// credentials, then the photo as "file.jpg") and tells the user in one alert what the service
// answered. A new upload cancels the running one. A transfer error or a non-2xx status is a
// failure; the credentials go only to an https or loopback address. The photo file is deleted
// once its upload has ended.
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class UICoreDataStorage;
class ViewController;

class UploadManagerDelegate {
public:
    virtual ~UploadManagerDelegate() = default;
    virtual void startedUploadPhoto() = 0;
    virtual void finishedUploadPhotoWith(const QString& filePath) = 0;
};

class UploadManager final : public QObject {
    Q_OBJECT
public:
    UploadManager(ViewController* presenter, UICoreDataStorage& storage, std::function<void()> alertWrongLogin,
                  QObject* parent = nullptr);
    ~UploadManager() override;

    void performLargeUploadFile(UploadManagerDelegate* delegate, const QString& filePath);
    static QUrl getUploadUrl();

private:
    void uploadFailed(const QString& description);
    void uploadFinished(const QByteArray& body);
    void finish();

    QPointer<ViewController> presenter_;
    UICoreDataStorage& storage_;
    std::function<void()> alertWrongLogin_;
    UploadManagerDelegate* delegate_ = nullptr;
    QString uploadedFilePath_;
    QNetworkAccessManager* network_;
    QPointer<QNetworkReply> reply_;
};
