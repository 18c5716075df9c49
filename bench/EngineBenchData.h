#pragma once
// What the engine's store benchmarks share: a store with a current user (id 7) in family 1, ten
// places and three currencies unless told otherwise, set up through the server lists, and a
// generated getRecordList answer of folded dictionaries (every value a text, as the reply parser
// hands them over), with a transfer pair in every ten records.
#include "platform/UserDefaults.h"
#include "store/engine/CoreDataManage.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

// How many places and currencies the family has.
struct EngineBenchShape {
    int places = 10;
    int currencies = 3;
};

class EngineBenchStore {
public:
    using Shape = EngineBenchShape;

    explicit EngineBenchStore(Shape shape = {});

    CoreDataManage& manager() { return *manager_; }
    QString directory() const { return dir_.path(); }
    QString file() const;

    static QVariantMap recordList(int count, Shape shape = {});
    // Stops the program with the message when a store step failed.
    template <class Result> static void check(const Result& result, const char* what)
    {
        if (!result)
            fail(what, result.error().message);
    }
    [[noreturn]] static void fail(const char* what, const QString& message);
    static double peakRssMegabytes();
    // Runs the sqlite3 command-line tool on the file with the SQL on its standard input; the
    // wall-clock seconds it took.
    static double runSqliteCli(const QString& file, const QByteArray& sql);

private:
    QTemporaryDir dir_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<CoreDataManage> manager_;
};
