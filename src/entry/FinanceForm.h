#pragma once
// The state of one tab's entry form: what the user typed and chose, and which record (by its
// internal key, which survives the service's renumbering) is being edited. In loan mode (the
// expense and income tabs) the who/whom name takes the place of the category.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct FinanceForm {
    static constexpr qint32 nothingChosen = -2;
    static constexpr qint32 debtCategory = -1;

    QDateTime selectedDate;
    QString sumString;
    QString comment;
    qint32 currency_id = 0; // 0: none
    std::optional<qint64> currencyKey;
    QString currencyLabel;
    qint32 repository_id = nothingChosen;
    qint32 category_id = nothingChosen;
    // The three rows of the parameter table: place, category or source, comment.
    QStringList paramsTableSourceData{QString(), QString(), QString()};
    QStringList constParamsTableSourceData{QString(), QString(), QString()};
    std::optional<qint64> editedRecordKey;
    int currentRow = -1;
    bool lending = false;
    QString whomWho;
    // The user set a parameter of a new operation (a place, a category or source, a comment).
    bool addRecordInProgress = false;

    bool isEdit() const { return editedRecordKey.has_value(); }
    // Something of an operation is on the form that Cancel would drop: a record being edited, a
    // loan, an entered parameter, a typed amount or name.
    bool checkIsEditRecord() const
    {
        return isEdit() || addRecordInProgress || lending || !sumString.isEmpty() || !whomWho.isEmpty();
    }
};
