#pragma once
// A receipt's QR code read from a picture the user picks: the file dialog does not block, the
// file is read and searched on a worker thread, and the first code found goes to `onCode` on the
// main thread. A file that holds no readable code, or is no picture, gets the "not recognised"
// alert and nothing else.
#include <QObject>
#include <QPointer>

#include <functional>

class ViewController;

class QRPhotoPicker final : public QObject {
    Q_OBJECT
public:
    explicit QRPhotoPicker(std::function<void(const QString& code)> onCode, QObject* parent = nullptr);

    // Opens the file dialog over `from`.
    void pick(ViewController& from);
    // Searches the file, as a pick of it does; `finished` (tests) runs on the main thread after.
    void readFile(const QString& path, std::function<void()> finished = {});

private:
    void deliver(const std::optional<QStringList>& codes);

    std::function<void(const QString&)> onCode_;
    QPointer<ViewController> from_;
};
