// Text lookup by language, fallback to the key, placeholder substitution.
#include "platform/Localization.h"

#include <gtest/gtest.h>

// The language is process-wide state, and each setLanguage call changes what every later Localized
// call returns. A key missing from the current table comes back as the key itself.
TEST(Localization, LooksUpTheCurrentLanguageAndFallsBackToTheKey)
{
    Localization::setLanguage("en");
    EXPECT_EQ(Localized("OK"), "OK");
    Localization::setLanguage("ru");
    EXPECT_EQ(Localized("Cancel"), QString::fromUtf8("Отмена"));
    EXPECT_EQ(Localized("no such key"), "no such key");
    // "de" is expected to be refused. The language set before it stays, so after "ru" then "de",
    // language() still reports "ru".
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
    // Cases for substitute. %@, %d, %ld and %.2f each take the next argument in turn, %% gives one
    // literal %, and numbered %2 and %1 pick arguments by position. A placeholder with no argument
    // left stays as written, so "%@ and %@" with one argument gives "only and %@".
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

TEST(Localization, RetranslatesAKeptTextLineByLineIntoTheCurrentLanguage)
{
    // Switches the global language as a side effect before looking the key up. The two texts below
    // are therefore built in the order written, and the loop then sets its own language.
    const auto in = [](const char* language, const char* key) {
        Localization::setLanguage(language);
        return Localized(key);
    };
    // Two lines, the second with its argument already filled in, so retranslated has to recognise
    // a line whose placeholder was substituted.
    const QString russian =
        in("ru", "Synchronization failed") + "\n" + in("ru", "UnknownServerHost").arg("nohost.invalid");
    const QString english =
        in("en", "Synchronization failed") + "\n" + in("en", "UnknownServerHost").arg("nohost.invalid");
    const QString serviceWords = QStringLiteral("Сервис на обслуживании");
    struct Case {
        const char* language;
        QString kept;
        QString shown;
    } cases[] = {
        {"en", russian, english},
        {"ru", english, russian},
        {"ru", russian, russian},
        {"en", serviceWords, serviceWords}, // the service's own words stay
        {"en", in("ru", "Network is not available"), in("en", "Network is not available")},
    };
    // Text kept in either language comes back in the current one. Text matching no key, such as
    // the service's words, passes through unchanged.
    for (const Case& c : cases) {
        Localization::setLanguage(c.language);
        EXPECT_EQ(Localization::retranslated(c.kept), c.shown) << c.kept.toStdString();
    }
    // Leaves the language at "ru", which is also where the first test ends.
    Localization::setLanguage("ru");
}
