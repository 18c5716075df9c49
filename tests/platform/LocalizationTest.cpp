// Text lookup by language, fallback to the key, placeholder substitution.
#include "platform/Localization.h"

#include <gtest/gtest.h>

TEST(Localization, LooksUpTheCurrentLanguageAndFallsBackToTheKey)
{
    Localization::setLanguage("en");
    EXPECT_EQ(Localized("OK"), "OK");
    Localization::setLanguage("ru");
    EXPECT_EQ(Localized("Cancel"), QString::fromUtf8("Отмена"));
    EXPECT_EQ(Localized("no such key"), "no such key");
    Localization::setLanguage("de");
    EXPECT_EQ(Localization::language(), "ru");
}

TEST(Localization, SubstitutesPlaceholdersInOrder)
{
    struct Case {
        const char* pattern;
        QStringList arguments;
        const char* expected;
    };
    const Case cases[] = {
        {"ver. %@, app. %@", {"1.2", "Ledgerwick"}, "ver. 1.2, app. Ledgerwick"},
        {"%d of %ld", {"3", "7"}, "3 of 7"},
        {"%.2f%%", {"12.50"}, "12.50%"},
        {"%2 then %1", {"a", "b"}, "b then a"},
        {"%@ and %@", {"only"}, "only and %@"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Localization::substitute(c.pattern, c.arguments), QString(c.expected)) << c.pattern;
}
