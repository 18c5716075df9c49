// Runs killed with SIGKILL (in a process of their own) at chosen points of their exchange with
// the service never lose a local change nor make the service store one twice. A seed drives a
// script: between runs the device adds, changes and deletes expenses, and each run is killed
// once its k-th request has reached the service (and a pause of a few milliseconds), or left to
// finish. After the script, clean runs must leave the service (its data and its request log are
// the record of what it received) and the store with exactly the operations the script leaves,
// one copy each, no addition received twice, and no change log. Seeds come from LW_KILL_SEEDS
// (comma-separated) and runs per seed from LW_KILL_ITERATIONS; the defaults keep the ordinary
// test run short, the soak run sets hundreds.
#include "RunnerProcess.h"

#include <QRandomGenerator>

#include <cmath>

namespace {

int iterations()
{
    bool ok = false;
    const int configured = qEnvironmentVariableIntValue("LW_KILL_ITERATIONS", &ok);
    return ok && configured > 0 ? configured : 8;
}

QList<quint32> seeds()
{
    QList<quint32> found;
    for (const QString& text : qEnvironmentVariable("LW_KILL_SEEDS", QStringLiteral("1")).split(QLatin1Char(','))) {
        bool ok = false;
        const quint32 seed = text.trimmed().toUInt(&ok);
        if (ok)
            found.append(seed);
    }
    return found;
}

// The user's side of a script: local changes drawn from the seed, where runs are killed, and
// the operations the script leaves (comment -> its one amount in cents).
class Script {
public:
    explicit Script(quint32 seed)
        : random_(seed)
    {
    }

    void add(EngineDevice& device, const FamilyIds& ids, qint64 cents)
    {
        const QString comment = QStringLiteral("op %1").arg(added_++);
        device.addExpense(ids, double(cents) / 100.0, comment);
        live_.append(comment);
        expected_.insert(comment, {-cents});
    }

    // One to three additions, changes or deletions. Half the changes and deletions hit the
    // newest operation, whose addition is the likeliest to be on its way still.
    void changeSome(EngineDevice& device, const FamilyIds& ids)
    {
        for (int change = int(random_.bounded(3)); change >= 0; --change) {
            const quint32 what = random_.bounded(100);
            const qint64 cents = 100 + random_.bounded(99900);
            if (what < 45 || live_.isEmpty()) {
                add(device, ids, cents);
                continue;
            }
            const QString comment =
                random_.bounded(2) ? live_.constLast() : live_.at(qsizetype(random_.bounded(quint32(live_.size()))));
            const auto local = device.recordWithComment(comment);
            if (!local) {
                ADD_FAILURE() << comment.toStdString() << " is gone from the store";
                forget(comment);
            } else if (what < 75) {
                device.updateRecord(local->moId, ids, double(cents) / 100.0, comment);
                expected_.insert(comment, {-cents});
            } else {
                device.deleteRecord(local->moId);
                forget(comment);
            }
        }
    }

    // Four runs in five are killed, after one of the requests a run makes (or a little more).
    std::optional<KillPoint> killPoint(qsizetype requestsPerRun)
    {
        if (random_.bounded(5) == 0)
            return std::nullopt;
        return KillPoint{1 + qsizetype(random_.bounded(quint32(requestsPerRun + 2))), int(random_.bounded(4))};
    }

    const QMap<QString, QList<qint64>>& expected() const { return expected_; }

private:
    void forget(const QString& comment)
    {
        live_.removeOne(comment);
        expected_.remove(comment);
    }

    QRandomGenerator random_;
    QStringList live_; // oldest first
    QMap<QString, QList<qint64>> expected_;
    int added_ = 0;
};

// The operations of one side by comment: the amounts of their copies, in cents.
template <class Rows, class Comment, class Cents>
QMap<QString, QList<qint64>> byComment(const Rows& rows, Comment comment, Cents cents)
{
    QMap<QString, QList<qint64>> found;
    for (const auto& row : rows) {
        if (comment(row).startsWith(QLatin1String("op ")))
            found[comment(row)].append(cents(row));
    }
    return found;
}

// The operations whose copies differ from what the script left, one line each.
std::string differences(const QMap<QString, QList<qint64>>& expected, const QMap<QString, QList<qint64>>& found)
{
    QStringList lines;
    QStringList comments = expected.keys() + found.keys();
    comments.removeDuplicates();
    const auto amounts = [](const QList<qint64>& cents) {
        QStringList texts;
        for (const qint64 amount : cents)
            texts.append(QString::number(amount));
        return QLatin1Char('[') + texts.join(QLatin1Char(' ')) + QLatin1Char(']');
    };
    for (const QString& comment : comments) {
        if (expected.value(comment) != found.value(comment))
            lines.append(QStringLiteral("%1: expected %2, found %3")
                             .arg(comment, amounts(expected.value(comment)), amounts(found.value(comment))));
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST(KillRunTest, KilledRunsNeverLoseNorDuplicateAChange)
{
    InMemoryKeychain keychain;
    RecordingAlertPresenter alerts;
    for (const quint32 seed : seeds()) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Script script(seed);
        KilledDevice anna;
        // A first run shows how many requests a run makes; kill points fall within them.
        script.add(*anna.device, anna.ids, 100);
        const qsizetype before = anna.service.log().entries().size();
        ASSERT_EQ(anna.run(std::nullopt), RunEnd::finished);
        const qsizetype requestsPerRun = anna.service.log().entries().size() - before;

        int planned = 0;
        int killed = 0;
        for (int i = 0; i < iterations(); ++i) {
            script.changeSome(*anna.device, anna.ids);
            const std::optional<KillPoint> kill = script.killPoint(requestsPerRun);
            planned += kill ? 1 : 0;
            const RunEnd end = anna.run(kill);
            ASSERT_NE(end, RunEnd::failed) << "run " << i;
            killed += end == RunEnd::killed ? 1 : 0;
        }
        ASSERT_EQ(anna.run(std::nullopt), RunEnd::finished);
        ASSERT_EQ(anna.run(std::nullopt), RunEnd::finished);

        // Most planned kills must really have hit a running exchange, or the loop tested little.
        EXPECT_GE(killed * 2, planned) << killed << " of " << planned << " planned kills";
        const auto serverSide = byComment(
            serverRecords(anna.service, anna.ids), [](const StandinObject& o) { return o.fields.value("comment"); },
            [](const StandinObject& o) { return o.fields.value("sum").toLongLong(); });
        const auto localSide = byComment(
            anna.device->records(), [](const Record& r) { return r.comment; },
            [](const Record& r) { return std::llround(r.difference * 100.0); });
        EXPECT_EQ(differences(script.expected(), serverSide), "") << "on the service";
        EXPECT_EQ(differences(script.expected(), localSide), "") << "in the store";
        EXPECT_EQ(localAmounts(anna.device->records()), serverAmounts(anna.service, anna.ids));
        EXPECT_TRUE(anna.device->changeLog().empty());
        const QMap<QString, int> additions = additionsReceived(anna.service);
        for (auto it = additions.begin(); it != additions.end(); ++it)
            EXPECT_EQ(it.value(), 1) << it.key().toStdString() << " reached the service more than once";
    }
}
