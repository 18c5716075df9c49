#pragma once
// One running application per user and config location, and per data location. The first start
// listens on a local socket for each of its keys in the user's private runtime directory; a later
// start that shares any key with it connects, hands over its URL (or an empty line: "come to the
// front") and exits. The text travels as given: the URL handler compares scheme, host and path as
// text, which a parsed QUrl would have lower-cased.
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Role { First, Later, Failed };

    // `keys` tell instances apart: a start that shares any key with a running one is that one.
    explicit SingleInstance(const QStringList& keys, QObject* parent = nullptr);

    // Becomes the first instance, or hands `url` to the running one. Called once, at start.
    Role start(const QString& url);

    // The socket of the first key, or the one that could not be listened on (Failed).
    QString socketName() const { return socketName_; }
    // The keys of this user's application: the config location, then the data location, where
    // the store is. A redirected config (tests) gets an instance of its own; two starts on one
    // data folder are one application whatever their settings, as two applications on one store
    // would each change it under the other.
    static QStringList defaultKeys();

signals:
    // A later start asked for the running application; `url` is empty when it had none.
    void activationRequested(const QString& url);

private:
    struct Listener {
        QString socketName;
        std::unique_ptr<QLocalServer> server;
    };

    static bool handOver(const QString& socketName, const QString& url);
    // Listens on the listener's socket: First, Later when a running instance answers there, or Failed.
    Role listen(Listener& listener, const QString& url);
    void acceptConnection(QLocalServer& server);

    QString socketName_;
    std::vector<Listener> listeners_;
};
