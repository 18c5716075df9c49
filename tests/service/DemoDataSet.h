#pragma once
// The data set for trying the application on one machine: the demo user 539 and one ordinary
// account, each in a family of its own filled alike, with currencies in roubles and dollars,
// places, categories, sources, tags, a purchase group, and the last three months of operations
// including transfers, exchanges and a debt, and a what's-new message. Amounts are fixed; dates
// follow today's date.
#include "service/StandinData.h"

#include <QDate>

#include <optional>

struct DemoAccounts {
    QString demoEmail;
    QString demoPassword;
    QString email;
    QString password;
};

class DemoDataSet {
public:
    static constexpr qint64 kDemoUserId = 539;

    // Fills an empty data set; returns the two accounts' credentials.
    static DemoAccounts build(StandinData& data, const QDate& today);
    // The two accounts of a demo data set built earlier (loaded from a file); nothing when the
    // data set holds no demo family.
    static std::optional<DemoAccounts> accountsIn(const StandinData& data);

private:
    // The family's lists and operations, its shopping list the member's.
    static void fillFamily(StandinData& data, qint64 familyId, qint64 userId, const QDate& today);
};
