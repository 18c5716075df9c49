#pragma once
// One running program per folder it keeps its state in, whatever the runtime folders of the
// starts. The first start holds a lock file in each of its folders for as long as it lives (a
// lock left by a program that died is taken over; a folder named twice, or by two names, is
// one), listens on a local socket in its private runtime directory, and writes the socket's full
// name beside each lock, both files the user's alone. A start that cannot do all of that runs
// holding none of its folders. A later start that finds any of the folders held reads that name
// there and hands the running program its URL (or an empty line: "come to the front"), and ends
// once the running program answers that its window was asked to the front; when the holder does
// not answer, it says which program holds the folder, and when the holder ends instead, the start
// takes the folders itself. The text
// travels as given: the URL handler compares scheme, host and path as text, which a parsed QUrl
// would have lower-cased.
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First, // holds every folder, and hears later starts
        Later, // handed its URL to the running program, whose window came to the front
        Held, // a running program holds a folder and did not answer
        Failed, // a lock or the socket could not be made: runs holding no folder, and says why
    };

    // `folders`: where the program keeps what one running program alone may change; a start that
    // shares any of them with a running one is that one. They are made (owner-only) if missing.
    explicit SingleInstance(const QStringList& folders, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Becomes the first instance, or hands `url` to the running one. Called once, at start.
    Role start(const QString& url);

    // What a start that was not First or Later met, in words for the terminal.
    QString problem() const { return problem_; }
    // The socket the first instance listens on.
    QString socketName() const { return server_.fullServerName(); }

signals:
    // A later start asked for the running program; `url` is empty when it had none. The later
    // start hears that the window came to the front once the receivers return: they bring it.
    void activationRequested(const QString& url);

private:
    struct Folder {
        QString path;
        std::unique_ptr<QLockFile> lock;
    };

    // Gives up the folders this start holds, with the addresses written beside their locks.
    void releaseFolders();
    // Ends the one-instance check for this start: it runs, holding nothing, and says why.
    Role runUnchecked(const QString& problem);
    Role listen();
    enum class HandOver {
        answered, // the holder took the line and its window came to the front
        unanswered, // the holder took the line and did not answer in time
        notTaken, // no holder reached, or it hung up without an answer
    };
    static HandOver handOver(const Folder& folder, const QString& url, const QDeadlineTimer& deadline);
    static HandOver send(const QString& socketName, const QString& url, const QDeadlineTimer& deadline);
    static QString holderOf(const Folder& folder);
    void acceptConnection();

    std::vector<Folder> folders_;
    QLocalServer server_;
    QString problem_;
};
