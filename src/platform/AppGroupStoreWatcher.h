#pragma once
// Tells when the store shared by the two programs may have changed on disk: written by the other
// program (a login or logout, templates edited, the language chosen) or by this one. The file is
// replaced as a whole on every write, so its folder is watched as well as the file, and the file
// is watched again after each replacement. A burst of events (the temporary file, the rename)
// is told once, after the event loop's next turn.
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

class AppGroupStoreWatcher final : public QObject {
    Q_OBJECT
public:
    // `path`: the store's file.
    explicit AppGroupStoreWatcher(const QString& path, QObject* parent = nullptr);

signals:
    void changed();

private:
    void watch();

    QString path_;
    QFileSystemWatcher watcher_;
    QTimer burst_;
};
