#pragma once
// What makes an answer of the service unusable, as the reply check found it: the words for the
// error report (where in the answer, and what was found there), and the key of the field that
// could not be read when the problem is one field's, so that the user can be told which.
#include <QString>

struct ReplyProblem {
    QString text;
    QString field; // empty when the problem is not one field's (the answer's shape, an item)

    // An answer holding more than a reading takes: no one field's problem.
    static ReplyProblem oversized()
    {
        return {QStringLiteral("the answer holds an element nested deeper or a text longer than can be read"), {}};
    }

    bool operator==(const ReplyProblem&) const = default;
};
