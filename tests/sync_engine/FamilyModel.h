#pragma once
// What a family meant to do, written down as a schedule runs: every operation's versions (each
// addition and change a member made, each deletion), when each version was first seen on the
// service, whose addition was left unanswered while the service held it, and when each member
// answered a conflict for its own side. After the family has synchronised to quiescence,
// `judge` holds the service's operations against it and names what diverges from the family's
// intent, by class:
//   "lost": an operation nobody deleted is gone;
//   "copies": an operation is held more than once (documented limit E when it was deleted by one
//   member and changed by two others, any other time a fault);
//   "garbled": an operation holds values no member ever wrote;
//   "deleted kept": a deletion nobody contested did not stay (A; C, a documented limit, when the
//   adder's answer was lost);
//   "overwritten": an older change silently replaced a later one the service already held (B),
//   an addition whose answer was lost included.
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class FamilyModel {
public:
    // An operation's values as one text ("op7 v2 -1250 2024-03-01 10:00:00 p50001 c50003 k50000");
    // the comment ("op7 v2") names the operation and its version.
    static QString operationOf(const QString& row) { return row.section(QLatin1Char(' '), 0, 0); }
    static QString versionOf(const QString& row) { return row.section(QLatin1Char(' '), 0, 1); }

    void added(int member, int step, const QString& row, bool transfer);
    void changed(int member, int step, const QString& row);
    void deleted(int member, int step, const QString& operation);
    // After each step: the service's rows, and for each member the operations whose addition
    // it still holds under its own id.
    void observe(int step, const QStringList& serviceRows, const std::vector<QSet<QString>>& unansweredAdditions);
    void answeredOwnSide(int member, int step) { ownSideAnswers_[member].append(step); }

    struct Finding {
        QString operation;
        QString what;
        bool documentedLimit = false;
    };
    std::vector<Finding> judge(const QStringList& serviceRows) const;

private:
    struct Write {
        int member = 0;
        int step = 0;
        std::optional<QString> row; // none: a deletion
    };
    struct Operation {
        bool transfer = false;
        int adder = 0;
        std::vector<Write> writes;
        bool additionUnansweredWhileHeld = false;
    };

    std::optional<Finding> judgeOne(const QString& name, const Operation& operation, const QStringList& held) const;
    bool answeredOwnSideSince(int member, int step) const;

    QMap<QString, Operation> operations_;
    QMap<QString, int> firstSeen_; // version -> the step after which the service first held it
    QMap<int, QList<int>> ownSideAnswers_;
};
