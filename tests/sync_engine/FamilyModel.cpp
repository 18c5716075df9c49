/*
 * Records what each family member wrote to each operation as a schedule runs, then judges the
 * service's final rows against that record. added, changed and deleted append writes under the
 * operation name, which is the first word of a row; added also sets the transfer flag and the
 * adder. observe runs after each step: it notes when each version first appears on the service,
 * and flags operations whose addition went unanswered while the service held them. judge groups
 * the final rows by operation and asks judgeOne for at most one finding per recorded operation.
 */
#include "FamilyModel.h"

void FamilyModel::added(int member, int step, const QString& row, bool transfer)
{
    // operator[] creates the operation on first use; a later added call overwrites transfer and
    // adder.
    Operation& operation = operations_[operationOf(row)];
    operation.transfer = transfer;
    operation.adder = member;
    operation.writes.push_back({member, step, row});
}

void FamilyModel::changed(int member, int step, const QString& row)
{
    operations_[operationOf(row)].writes.push_back({member, step, row});
}

void FamilyModel::deleted(int member, int step, const QString& operation)
{
    operations_[operation].writes.push_back({member, step, std::nullopt});
}

void FamilyModel::observe(int step, const QStringList& serviceRows,
                          const std::vector<QSet<QString>>& unansweredAdditions)
{
    QSet<QString> onService;
    for (const QString& row : serviceRows) {
        onService.insert(operationOf(row));
        // Only the first sighting is stored, so firstSeen_ keeps the earliest step for each
        // version.
        if (!firstSeen_.contains(versionOf(row)))
            firstSeen_.insert(versionOf(row), step);
    }
    for (auto it = operations_.begin(); it != operations_.end(); ++it) {
        const int adder = it->adder;
        // An adder outside the vector is skipped. Once set, the flag is never cleared.
        if (adder < int(unansweredAdditions.size()) && unansweredAdditions[adder].contains(it.key()) &&
            onService.contains(it.key()))
            it->additionUnansweredWhileHeld = true;
    }
}

bool FamilyModel::answeredOwnSideSince(int member, int step) const
{
    // A member with no answers yields an empty list, so the result is false.
    for (const int answered : ownSideAnswers_.value(member)) {
        if (answered > step)
            return true;
    }
    return false;
}

std::optional<FamilyModel::Finding> FamilyModel::judgeOne(const QString& name, const Operation& operation,
                                                          const QStringList& held) const
{
    QSet<QString> written;
    QSet<int> changers;
    bool deleted = false;
    for (std::size_t i = 0; i < operation.writes.size(); ++i) {
        const Write& write = operation.writes[i];
        if (write.row)
            written.insert(*write.row);
        else
            deleted = true;
        // The first write counts as the addition, so changers holds only members who wrote a row
        // after it, and only for non-transfer operations.
        if (write.row && i > 0 && !operation.transfer)
            changers.insert(write.member);
    }
    // The garbled check comes first, so every later step may rely on held rows having been
    // written.
    for (const QString& row : held) {
        if (!written.contains(row))
            return Finding{name, QStringLiteral("garbled: %1").arg(row)};
    }
    const qsizetype copies = operation.transfer ? 2 : 1;
    if (held.isEmpty())
        return deleted ? std::nullopt : std::optional(Finding{name, QStringLiteral("lost")});
    if (held.size() != copies)
        return Finding{name, QStringLiteral("copies: %1").arg(held.join(QLatin1String(", "))),
                       deleted && changers.size() >= 2};
    if (deleted && changers.isEmpty())
        return Finding{name, QStringLiteral("deleted kept"), operation.additionUnansweredWhileHeld};
    if (operation.transfer)
        return std::nullopt;
    // The final version's writer must have seen every later change of another member on the
    // service and chosen its own side over it.
    const Write* kept = nullptr;
    // The last matching write wins. One always exists, because held.front() passed the garbled
    // check.
    for (const Write& write : operation.writes) {
        if (write.row == held.front())
            kept = &write;
    }
    for (const Write& later : operation.writes) {
        if (!later.row || later.step <= kept->step || later.member == kept->member)
            continue;
        const auto seen = firstSeen_.find(versionOf(*later.row));
        // If version X was first seen at step 4 and the member answered at steps [3 5], step 5 > 4
        // counts as an answer. A version the service never held is ignored.
        if (seen != firstSeen_.end() && !answeredOwnSideSince(kept->member, *seen)) {
            QStringList answers;
            for (const int step : ownSideAnswers_.value(kept->member))
                answers.append(QString::number(step));
            return Finding{name,
                           QStringLiteral("overwritten: %1 over %2 (on the service after step %3; member %4 "
                                          "answered for its own side at steps [%5])")
                               .arg(versionOf(held.front()), versionOf(*later.row))
                               .arg(*seen)
                               .arg(kept->member)
                               .arg(answers.join(QLatin1Char(' ')))};
        }
    }
    return std::nullopt;
}

std::vector<FamilyModel::Finding> FamilyModel::judge(const QStringList& serviceRows) const
{
    QMap<QString, QStringList> held;
    for (const QString& row : serviceRows)
        held[operationOf(row)].append(row);
    std::vector<Finding> findings;
    for (auto it = operations_.begin(); it != operations_.end(); ++it) {
        // Rows of operations never recorded are not judged.
        if (auto finding = judgeOne(it.key(), *it, held.value(it.key())))
            findings.push_back(*finding);
    }
    return findings;
}
