// The per-user state dictionary: writers on different threads never lose each other's keys.
#include "foundation/UserStateDictionary.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Every test here writes under this identifier, so the first test clears its stored entry before
// it counts keys.
const QString ident = QStringLiteral("1000000000539");

TEST(UserStateDictionaryTest, ConcurrentWritersKeepEveryKey)
{
    // Keys left from an earlier run would push the size past 100, so the stored entry is removed
    // first.
    UserDefaults::standard().removeObjectForKey(ident);
    auto writer = [](const QString& prefix) {
        for (int i = 0; i < 50; ++i)
            UserStateDictionary::setValueForKey(ident, prefix + QString::number(i), i);
    };
    // One writer runs on a second thread while the main thread writes the other 50 keys, so the
    // setValueForKey calls overlap; 2 × 50 = 100 keys must survive.
    std::thread engine(writer, QStringLiteral("engine"));
    writer(QStringLiteral("screen"));
    engine.join();
    const QVariantMap state = UserStateDictionary::dictionary(ident);
    EXPECT_EQ(state.size(), 100);
    EXPECT_EQ(state.value(QStringLiteral("engine49")).toInt(), 49);
}

TEST(UserStateDictionaryTest, RemovingAKeyAndNobodyLoggedIn)
{
    UserStateDictionary::setValueForKey(ident, QStringLiteral("errorText"), QStringLiteral("failed"));
    // A null QVariant is expected to remove the key rather than store an empty value.
    UserStateDictionary::setValueForKey(ident, QStringLiteral("errorText"), QVariant());
    EXPECT_FALSE(UserStateDictionary::dictionary(ident).contains(QStringLiteral("errorText")));

    // An empty identifier stands for nobody logged in: nothing may be stored under an empty key,
    // and reading it gives an empty map.
    UserStateDictionary::setValueForKey(QString(), QStringLiteral("date"), 1);
    EXPECT_FALSE(UserDefaults::standard().contains(QString()));
    EXPECT_TRUE(UserStateDictionary::dictionary(QString()).isEmpty());
}

} // namespace
