// The CSV export: row texts and quoting read back by a CSV reader, the file of a small family
// against a golden file and read as CSV, paging past the first page, the safe file name, atomic
// replacement and reported failures, the writer's asynchronous entry, and the balances' recount
// date.
#include "CsvExportFixture.h"
#include "foundation/Days.h"
#include "platform/MainQueue.h"
#include "store/screens/BalanceCsvExport.h"
#include "store/screens/CsvCreatingDelegate.h"
#include "store/screens/RecordCsvRow.h"
#include "store/screens/SyncCoreDataStorage.h"
#include "support/EventLoop.h"
#include "support/Rfc4180Reader.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>

#include <cstdio>
#include <limits>
#include <vector>

namespace {

// Returns "<missing>" when the file cannot be opened, so a missing file never compares equal to an
// empty or golden one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every row gets the same currency and date, so the cases differ only in amount, counterpart,
// place and comment; counterpart is written before place.
RecordCsvRow row(double difference, const QString& counterpart, const QString& place, const QString& comment = {})
{
    return RecordCsvRow{0,
                        difference,
                        QByteArrayLiteral("RUB"),
                        counterpart.toUtf8(),
                        place.toUtf8(),
                        QDateTime(QDate(2016, 3, 5), QTime(13, 7, 9)),
                        comment.toUtf8()};
}

// The cases expect the amount with two decimals and ';' between fields. A field is wrapped in
// quotes when it holds a quote, ';', ',', CR or LF, and inner quotes are doubled. An empty comment
// writes nothing, so both kinds of row end with ";\n".
TEST(RecordCsvRowTest, RowsAndQuoting)
{
    const struct {
        RecordCsvRow row;
        const char* expected;
    } cases[] = {
        {row(-12.5, "Food", "Cash"), "-12.50;RUB;Food;Cash;2016-03-05 13:07:09;\n"},
        {row(1234567.891, "Зарплата", "Карта"), "1234567.89;RUB;Зарплата;Карта;2016-03-05 13:07:09;\n"},
        {row(-1, "Food", "Cash", "say \"hi\""), "-1.00;RUB;Food;Cash;2016-03-05 13:07:09;\"say \"\"hi\"\"\";\n"},
        {row(-1, "Food", "Cash", "\"hi\""), "-1.00;RUB;Food;Cash;2016-03-05 13:07:09;\"\"\"hi\"\"\";\n"},
        {row(-1, "Food", "Cash", "5\" disk"), "-1.00;RUB;Food;Cash;2016-03-05 13:07:09;\"5\"\" disk\";\n"},
        {row(-1, "Food", "Card, Visa"), "-1.00;RUB;Food;\"Card, Visa\";2016-03-05 13:07:09;\n"},
        {row(-1, "Food", "Cash", "a;b"), "-1.00;RUB;Food;Cash;2016-03-05 13:07:09;\"a;b\";\n"},
        {row(-1, "Food", "Cash", "a\nb"), "-1.00;RUB;Food;Cash;2016-03-05 13:07:09;\"a\nb\";\n"},
        {row(-1, "Food", "Cash", "a\rb"), "-1.00;RUB;Food;Cash;2016-03-05 13:07:09;\"a\rb\";\n"},
        {row(-1, "", "Cash", ""), "-1.00;RUB;;Cash;2016-03-05 13:07:09;\n"},
    };
    for (const auto& c : cases) {
        const QByteArray written = c.row.toCSVString();
        EXPECT_EQ(written, QByteArray(c.expected)) << c.expected;
        // Whatever the quoting, a CSV reader gets the texts back as they were.
        const auto read = Rfc4180Reader::read(written.toStdString(), ';');
        ASSERT_TRUE(read && read->size() == 1u) << c.expected;
        const Rfc4180Reader::Record& fields = read->front();
        // Splitting on the trailing separator yields an empty last field, so a row without a
        // comment has 6 fields (amount, currency, counterpart, place, date, empty) and a row with
        // one has 7.
        ASSERT_EQ(fields.size(), c.row.comment.isEmpty() ? 6u : 7u) << c.expected;
        EXPECT_EQ(fields[2], c.row.counterpart.toStdString());
        EXPECT_EQ(fields[3], c.row.place.toStdString());
        if (!c.row.comment.isEmpty()) {
            EXPECT_EQ(fields[5], c.row.comment.toStdString());
        }
    }
}

// The amount is written as "%.2f" in the C locale writes it, whatever the way it is made: halves
// of a cent, the signs of zero, amounts beyond whole cents and a sweep of ordinary ones.
TEST(RecordCsvRowTest, AmountsReadAsTheCFormatterWritesThem)
{
    std::vector<double> amounts = {0.0,
                                   -0.0,
                                   0.005,
                                   -0.005,
                                   0.125,
                                   2.675,
                                   1.005,
                                   -0.001,
                                   0.004,
                                   -12.345,
                                   99.995,
                                   1e13 + 0.5,
                                   -1e13 - 0.25,
                                   1e17,
                                   -1e300,
                                   1234567.891,
                                   std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN()};
    // The sweep runs from -3000.00 to 2999.98 in steps of 0.07, which is 85715 extra amounts.
    for (int cents = -300000; cents <= 300000; cents += 7)
        amounts.push_back(cents / 100.0);
    for (const double amount : amounts) {
        char expected[512];
        // The expected text comes from the C library's own "%.2f", so infinity, NaN, -0.0 and the
        // half-cent cases are compared with whatever it prints.
        std::snprintf(expected, sizeof expected, "%.2f;", amount);
        RecordCsvRow written;
        written.difference = amount;
        const QByteArray text = written.toCSVString();
        // Compares only the amount and its separator, up to and including the first ';'.
        EXPECT_EQ(text.left(text.indexOf(';') + 1), QByteArray(expected)) << amount;
    }
}

// The first text mixes LF and CRLF record ends, a quoted field holding CRLF and a last record with
// no line end. Each of the other texts must be refused as a whole.
TEST(Rfc4180ReaderTest, ReadsWrappedFieldsAndRefusesStrayQuotes)
{
    const struct {
        const char* text;
        std::vector<Rfc4180Reader::Record> records; // none expected: the text is refused
    } cases[] = {
        {"a;\"b;c\";\"\"\"x\"\"\"\n\"1\r\n2\";\r\nlast", {{"a", "b;c", "\"x\""}, {"1\r\n2", ""}, {"last"}}},
        {"\"\"x\"\";\n", {}}, // doubled quotes left unwrapped
        {"a\"b;\n", {}}, // a quote inside an unwrapped field
        {"a\rb;\n", {}}, // a carriage return outside quotes
        {"\"open;\n", {}}, // no closing quote
    };
    for (const auto& c : cases) {
        const auto read = Rfc4180Reader::read(c.text, ';');
        // An empty expected list stands for a refusal, so the read must fail exactly in those
        // cases.
        EXPECT_EQ(read.has_value(), !c.records.empty()) << c.text;
        if (read) {
            EXPECT_EQ(*read, c.records) << c.text;
        }
    }
}

// The cases show that '/', '\\', ' ', '+' and ':' become '_' while letters, digits, '.', '-', '_',
// '@' and non-ASCII letters stay. "../../etc/passwd" therefore keeps no separator, and the date
// follows the mail directly.
TEST(RecordCsvRowTest, FileNameKeepsTheMailInsideTheFolder)
{
    const struct {
        const char* mail;
        const char* expected;
    } cases[] = {
        {"vera.k-1_x@example.ru", "vera.k-1_x@example.ru2026-03-10.csv"},
        {"../../etc/passwd", ".._.._etc_passwd2026-03-10.csv"},
        {"a b+c/d\\e:f", "a_b_c_d_e_f2026-03-10.csv"},
        {"вера@пример.рф", "вера@пример.рф2026-03-10.csv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BalanceCsvExport::csvFileName(QString::fromUtf8(c.mail), QStringLiteral("2026-03-10")),
                  QString::fromUtf8(c.expected));
}

class CsvExportTest : public CsvExportFixture {
protected:
    // The family of the golden file: plain records of both users with every quoting case, a
    // transfer and an exchange, and a record of nobody that is not exported.
    void addGoldenFamily()
    {
        addRecord(vera, -12.5, cash, food, rub, at(5, 13, 7, 9));
        const qint64 out = addRecord(vera, -1000, cash, card, rub, at(6, 9, 0, 0), QStringLiteral("в копилку"));
        const qint64 in = addRecord(vera, 1000, card, cash, rub, at(6, 9, 0, 0), QStringLiteral("в копилку"));
        addLink(RecordLinks::move, out, in);
        addRecord(vera, -1500, card, food, rub, at(7, 18, 30, 0), QStringLiteral("Кофе \"Зерно\"; 2 пачки"));
        // Oleg's -3.999 in USD is expected back as -4.00.
        addRecord(oleg, -3.999, cash, food, usd, at(8, 0, 0, 1), QStringLiteral("\"x\""));
        // The two exchange sides have no object; the golden rows show each side's own account as
        // its counterpart.
        const qint64 sold = addRecord(oleg, -100, card, std::nullopt, usd, at(9, 10, 15, 0));
        const qint64 bought = addRecord(oleg, 7550.25, cash, std::nullopt, rub, at(9, 10, 15, 0), QString());
        addLink(RecordLinks::change, sold, bought);
        addRecord(vera, 50000, card, salary, rub, at(10, 8, 0, 0), QStringLiteral("аванс"));
        addRecord(oleg, -7, cash, food, rub, at(11, 23, 59, 59), QStringLiteral(""));
        // The orphan has no user, so the export must leave it out of the nine rows.
        Record orphan;
        orphan.difference = -1;
        orphan.currency = rub;
        ASSERT_STORE_OK(EntityTable<Record>::insert(connection(), orphan));
    }

    StoreResult<QString> exportTo(const QString& directory)
    {
        return BalanceCsvExport(connection()).writeDataToCSVFormat(directory);
    }

    // A Documents folder under the fixture's directory, used as the export target.
    QString documents() const { return dir.file(QStringLiteral("Documents")); }
};

TEST_F(CsvExportTest, FamilyFileMatchesGoldenFile)
{
    addGoldenFamily();
    auto written = exportTo(documents());
    ASSERT_STORE_OK(written);
    // The '+' of the logged-in mail becomes '_', and the date is the fixture clock's day.
    EXPECT_EQ(written.value(), documents() + QStringLiteral("/vera_home@example.ru2026-03-10.csv"));
    const QByteArray golden = readAll(QStringLiteral(CSV_GOLDEN_DIR "/family.csv"));
    EXPECT_EQ(readAll(written.value()), golden);

    // Read as CSV, the golden file holds the family's texts as they are in the store; every
    // row ends with a separator, so its last field is empty.
    std::string error;
    const auto read = Rfc4180Reader::read(golden.toStdString(), ';', &error);
    ASSERT_TRUE(read) << error;
    // The expected order puts the linked pairs first, each incoming side before its outgoing side,
    // then the plain records of user 7 and then of user 8. Rows whose comment is empty or missing
    // have 6 fields.
    const std::vector<Rfc4180Reader::Record> expected = {
        {"1000.00", "RUB", "Наличные", "Card, Visa", "2016-03-06 09:00:00", "в копилку", ""},
        {"-1000.00", "RUB", "Card, Visa", "Наличные", "2016-03-06 09:00:00", "в копилку", ""},
        {"7550.25", "RUB", "Наличные", "Наличные", "2016-03-09 10:15:00", ""},
        {"-100.00", "USD", "Card, Visa", "Card, Visa", "2016-03-09 10:15:00", ""},
        {"-12.50", "RUB", "Продукты", "Наличные", "2016-03-05 13:07:09", ""},
        {"-1500.00", "RUB", "Продукты", "Card, Visa", "2016-03-07 18:30:00", "Кофе \"Зерно\"; 2 пачки", ""},
        {"50000.00", "RUB", "Salary", "Card, Visa", "2016-03-10 08:00:00", "аванс", ""},
        {"-4.00", "USD", "Продукты", "Наличные", "2016-03-08 00:00:01", "\"x\"", ""},
        {"-7.00", "RUB", "Продукты", "Наличные", "2016-03-11 23:59:59", ""},
    };
    EXPECT_EQ(*read, expected);
    // Neither the group nor others may read or write the exported file.
    const auto others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_FALSE(QFile::permissions(written.value()) & others);
}

TEST_F(CsvExportTest, EveryRecordOnceAcrossPages)
{
    // Two full pages plus 37 records, so the export crosses two page boundaries and ends on a
    // partial page.
    const int count = 2 * BalanceCsvExport::pageSize + 37;
    for (int i = 0; i < count; ++i) {
        // Outgoing amounts are -(i+1), all different; every 50th record also gets a linked
        // incoming side of +(i+1).
        const qint64 pk = addRecord(i % 2 ? vera : oleg, -(i + 1), cash, food, rub, at(1, 0, 0, 0));
        if (i % 50 == 0)
            addLink(RecordLinks::move, pk, addRecord(vera, i + 1, card, cash, rub, at(1, 0, 0, 0)));
    }
    auto written = exportTo(documents());
    ASSERT_STORE_OK(written);
    const QList<QByteArray> lines = readAll(written.value()).split('\n');
    // Lines are every record, ceil(count / 50) incoming sides written as count / 50 + 1, and the
    // empty piece after the last newline.
    ASSERT_EQ(lines.size(), count + count / 50 + 1 + 1); // every record, the link sides, the final ""
    QSet<QByteArray> amounts;
    for (const QByteArray& line : lines)
        amounts.insert(line.left(line.indexOf(';')));
    // Outgoing amounts are negative and incoming ones positive, so the set matches the line count
    // only if no row repeats.
    EXPECT_EQ(amounts.size(), lines.size()); // no row twice (the incoming sides are positive)
}

TEST_F(CsvExportTest, SameDayOverwritesOtherDayStays)
{
    addRecord(vera, -1, cash, food, rub, at(1, 0, 0, 0));
    auto first = exportTo(documents());
    ASSERT_STORE_OK(first);
    // The clock moves to 2026-03-11, so the next exports use a new file name.
    clock.advanceSeconds(24 * 3600);
    addRecord(vera, -2, cash, food, rub, at(1, 0, 0, 0));
    auto nextDay = exportTo(documents());
    ASSERT_STORE_OK(nextDay);
    auto again = exportTo(documents());
    ASSERT_STORE_OK(again);
    EXPECT_NE(first.value(), nextDay.value());
    EXPECT_EQ(nextDay.value(), again.value());
    EXPECT_EQ(readAll(first.value()).count('\n'), 1);
    // The first file keeps its one record, while the same-day rewrite holds both records.
    EXPECT_EQ(readAll(again.value()).count('\n'), 2);
    EXPECT_EQ(QDir(documents()).entryList(QDir::Files).size(), 2);
}

TEST_F(CsvExportTest, FailuresAreReportedAndKeepThePreviousFile)
{
    addRecord(vera, -1, cash, food, rub, at(1, 0, 0, 0));
    auto earlier = exportTo(documents());
    ASSERT_STORE_OK(earlier);
    const QByteArray before = readAll(earlier.value());

    // A folder under a regular file cannot be made, not even by root.
    QFile plain(dir.file(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    auto blocked = exportTo(plain.fileName() + QStringLiteral("/Documents"));
    ASSERT_FALSE(blocked.ok());
    // A folder that cannot be made is reported with the fileAccess code.
    EXPECT_EQ(blocked.error().code, StoreError::fileAccess);

    // A family without users is a failure, and the file already there stays as it was.
    ASSERT_STORE_OK(connection().exec(QStringLiteral("UPDATE \"User\" SET \"family\" = NULL")));
    EXPECT_FALSE(exportTo(documents()).ok());
    EXPECT_EQ(readAll(earlier.value()), before);

    // An unknown family id fails as well.
    setCurrentFamilyId(99);
    EXPECT_FALSE(exportTo(documents()).ok());
}

// Records each outcome in order and checks that the answer arrives on the main queue.
class RecordingCsvDelegate : public QObject, public CsvCreatingDelegate {
public:
    void csvCreatingFinished(bool created, const QString&) override
    {
        EXPECT_TRUE(MainQueue::isCurrent());
        outcomes.push_back(created);
    }
    std::vector<bool> outcomes;
};

TEST_F(CsvExportTest, WriterExportsIntoDocumentsAndAnswersOnTheMainQueue)
{
    addGoldenFamily();
    // The directory given here is the store's; the test expects the file in the platform's
    // Documents location.
    SyncCoreDataStorage writer(dir.path());
    RecordingCsvDelegate delegate;
    writer.writeDataToCSVFormat(&delegate);
    // Runs the event loop until the first answer arrives or the wait gives up.
    ASSERT_TRUE(waitUntil([&] { return !delegate.outcomes.empty(); }));
    EXPECT_TRUE(delegate.outcomes.front());
    const QString documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(readAll(documentsFolder + QStringLiteral("/vera_home@example.ru2026-03-10.csv")),
              readAll(QStringLiteral(CSV_GOLDEN_DIR "/family.csv")));

    // A delegate gone before the answer is not called.
    auto* gone = new RecordingCsvDelegate;
    writer.writeDataToCSVFormat(gone);
    delete gone;
    setCurrentFamilyId(99);
    // Family 99 makes this export fail, and its answer must be the delegate's second outcome.
    writer.writeDataToCSVFormat(&delegate);
    ASSERT_TRUE(waitUntil([&] { return delegate.outcomes.size() == 2; }));
    EXPECT_FALSE(delegate.outcomes.back());
}

// Before any date is stored, a recount is due. After the date is stored, a recount is due again
// only once the clock is strictly past it.
TEST(BalanceRecountDateTest, DueBeforeFirstRecountAndAgainAfterMidnight)
{
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(23, 59, 0))};
    BalanceRecountDate date;
    EXPECT_TRUE(date.ifNeedRecountBalanceByDate());
    date.setCountBalanceDate(nextDay(clock.now()));
    EXPECT_FALSE(date.ifNeedRecountBalanceByDate());
    // The clock is set exactly to the stored date, then moved one second past it.
    clock.set(*date.countBalanceDate());
    EXPECT_FALSE(date.ifNeedRecountBalanceByDate()); // equal is not before
    clock.advanceSeconds(1);
    EXPECT_TRUE(date.ifNeedRecountBalanceByDate());
    // Clearing the stored date makes a recount due again.
    date.setCountBalanceDate(std::nullopt);
    EXPECT_TRUE(date.ifNeedRecountBalanceByDate());
}

} // namespace
