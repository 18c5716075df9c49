// The widget's templates as the shared store holds them: which stored templates are valid (the
// edges of the rule: zero ids, "nothing chosen" ids, a missing name), and a list with an invalid
// one skipped and the rest moved up, filled to six with the default template.
#include "entry/sharedstore/FastOperations.h"
#include "entry/sharedstore/FastOperationsDataSource.h"
#include "entry/sharedstore/WidgetUserDefaults.h"
#include "foundation/GlobalState.h"
#include "platform/AppGroupStore.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// Builds one template dictionary as the shared store holds it, with all three names present; each
// key named in without is removed to test a missing name.
QVariantMap stored(qint64 place, qint64 category, qint64 currency, const QStringList& without = {})
{
    QVariantMap dictionary{{"repository_id", place}, {"category_id", category},      {"currency_id", currency},
                           {"comment", ""},          {"repository_name", "Кошелек"}, {"category_name", "Еда"},
                           {"currency_name", "RUB"}};
    for (const QString& key : without)
        dictionary.remove(key);
    return dictionary;
}

TEST(FastOperationTest, ValidOnlyWithThreeNonZeroIdsAndBothNames)
{
    // Each row pairs a label with a stored value and whether it must give a template: a zero id or
    // a missing place or category name rejects it, -2 is accepted, and a missing currency name is
    // tolerated.
    const struct {
        const char* what;
        QVariant value;
        bool valid;
    } cases[] = {
        {"complete", stored(101, 201, 301), true},
        {"place 0", stored(0, 201, 301), false},
        {"category 0", stored(101, 0, 301), false},
        {"currency 0", stored(101, 201, 0), false},
        {"nothing chosen anywhere, names present", stored(-2, -2, -2), true},
        {"no currency name", stored(101, 201, 301, {"currency_name"}), true},
        {"no place name", stored(101, 201, 301, {"repository_name"}), false},
        {"no category name", stored(101, 201, 301, {"category_name"}), false},
        {"not a dictionary", QVariant(QStringLiteral("101")), false},
    };
    // The label is printed with a failure so the failing row can be found.
    for (const auto& c : cases)
        EXPECT_EQ(FastOperation::fromStored(c.value).has_value(), c.valid) << c.what;
}

// Supplies the template used to fill the list: place 102, category 202, currency 302 and fixed
// names, with an empty icon.
class DefaultTemplate final : public FastOperationsDataSource {
public:
    qint32 fastOperationsDefaultRepositoryId() const override { return 102; }
    qint32 fastOperationsDefaultCategoryId() const override { return 202; }
    qint64 fastOperationsDefaultCurrencyId() const override { return 302; }
    QString fastOperationsCategoryName(qint64) const override { return QStringLiteral("Транспорт"); }
    QString fastOperationsCurrencyName(qint64) const override { return QStringLiteral("Euro"); }
    QString fastOperationsRepositoryName(qint64) const override { return QStringLiteral("Карта"); }
    QByteArray fastOperationsRepositoryIcon(qint64) const override { return {}; }
};

TEST(FastOperationTest, AnInvalidTemplateIsSkippedAndTheListFilledToSix)
{
    initGlobalState();
    // The widget follows the current user before the store is emptied, so the user set next
    // decides whose dictionary receives the list.
    WidgetUserDefaults::followCurrentUser();
    AppGroupStore::shared().update([](QVariantMap& all) { all.clear(); });
    setCurrentUserIdentString(QStringLiteral("1000000000539"));
    // Three stored templates; the second has category 0 and is invalid.
    WidgetUserDefaults::updateUserDictionaryForKey(
        QVariantList{stored(101, 201, 301), stored(101, 0, 301), stored(-2, -2, -2)}, QStringLiteral("FastOperations"));

    const FastOperations templates(std::make_shared<DefaultTemplate>());
    std::vector<qint64> places;
    for (const FastOperation& operation : templates.fastOperations())
        places.push_back(operation.key.repository_id);
    // The invalid entry is skipped and the -2 template moves up to second place; the list then
    // holds two stored templates and is filled with four copies of the default place 102, giving
    // six.
    EXPECT_EQ(places, (std::vector<qint64>{101, -2, 102, 102, 102, 102}));
    setCurrentUserIdentString(QString());
    setLoggedUserIdReceiver({});
}

} // namespace
