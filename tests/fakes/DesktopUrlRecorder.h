#pragma once
// Takes the links the application hands to the system (a browser, the mail program, another
// program's scheme) for the given schemes while it lives, and keeps them for the test to read.
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <vector>

class DesktopUrlRecorder final : public QObject {
    Q_OBJECT
public:
    explicit DesktopUrlRecorder(QStringList schemes);
    ~DesktopUrlRecorder() override;

    std::vector<QUrl> received;

public slots:
    void open(const QUrl& url);

private:
    QStringList schemes_;
};
