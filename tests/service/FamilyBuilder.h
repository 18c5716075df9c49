#pragma once
// Fills one family of a stand-in data set as the service would hold it: its objects, records, and
// the linked pairs of records of a transfer or an exchange; finds an object of the family by name.
#include "service/StandinData.h"

#include <QDateTime>

class FamilyBuilder {
public:
    FamilyBuilder(StandinData& data, qint64 familyId);

    qint64 add(ObjectKind kind, const FieldMap& fields);
    // A record of `type` (2 income, 3 expense, 4 transfer, 5 exchange) of `cents` in `currency`.
    qint64 record(int type, qint64 place, qint64 object, qint64 currency, qint64 cents, const QDateTime& when,
                  const QString& comment, const FieldMap& extra = {});
    // The two linked records of a transfer (type 4, linked by "server_move_id") or an exchange
    // (type 5, "server_change_id"): the outgoing side first.
    void pair(int type, qint64 fromPlace, qint64 fromCurrency, qint64 fromCents, qint64 toPlace, qint64 toCurrency,
              qint64 toCents, const QDateTime& when, const QString& comment, bool duty = false);
    // The family's object of `kind` named `name`; 0 when it has none.
    qint64 named(ObjectKind kind, const QString& name) const;

private:
    StandinData& data_;
    qint64 familyId_;
};
