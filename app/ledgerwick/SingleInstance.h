#pragma once
// One running application per user and config location. The first start listens on a local
// socket in the user's private runtime directory; a later start connects, hands over its URL
// (or an empty line: "come to the front") and exits. The text travels as given: the URL handler
// compares scheme, host and path as text, which a parsed QUrl would have lower-cased.
#include <QLocalServer>
#include <QObject>
#include <QString>

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Role { First, Later, Failed };

    // `key` tells instances apart: starts with the same key share one instance.
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);

    // Becomes the first instance, or hands `url` to the running one. Called once, at start.
    Role start(const QString& url);

    QString socketName() const { return socketName_; }
    // The key of this user's application: the config location, so a redirected one (tests)
    // gets an instance of its own.
    static QString defaultKey();

signals:
    // A later start asked for the running application; `url` is empty when it had none.
    void activationRequested(const QString& url);

private:
    bool handOver(const QString& url) const;
    void acceptConnection();

    QString socketName_;
    QLocalServer server_;
};
