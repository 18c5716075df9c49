#pragma once
// What a server list carried that the store could not take: items that are not dictionaries,
// items without a usable id, amounts that are not numbers. The usable items are applied; the
// skipped ones are collected here and stored as one error report per list, so a faulty reply
// neither stops the run nor disappears unnoticed.
#include <QString>
#include <QStringList>
#include <QVariant>

class ServerListReport {
public:
    explicit ServerListReport(QString listName);

    // The item's dictionary when it is one with a non-zero integer under `idKey`; otherwise the
    // item is noted as skipped and nothing is answered.
    std::optional<QVariantMap> usableItem(const QVariant& item, const QString& idKey = QStringLiteral("id"));
    void skip(const QString& reason);
    bool isEmpty() const { return skipped_.isEmpty(); }
    // Stores the report when anything was skipped; answers whether it did.
    bool send() const;

    // A decimal number text (the whole text, blanks around it allowed).
    static bool isNumberText(const QVariant& value);
    static bool isIntegerText(const QVariant& value);

private:
    QString listName_;
    QStringList skipped_;
};
