// Tags in a comment as a table: the start text, the case-insensitive check and a tap that puts a
// tag in or takes every exact bracketed copy with its space out.
#include "entry/TagComment.h"

#include <gtest/gtest.h>

namespace {

TEST(TagComment, TapsPutTagsInAndTakeThemOut)
{
    EXPECT_EQ(TagComment::initialText(QString()), QString());
    EXPECT_EQ(TagComment::initialText(QStringLiteral("[Еда] обед")), QStringLiteral("[Еда] обед "));
    EXPECT_TRUE(TagComment::containsTag(QStringLiteral("[еда] "), QStringLiteral("Еда")));
    EXPECT_FALSE(TagComment::containsTag(QString(), QStringLiteral("Еда")));

    const std::vector<std::tuple<const char*, const char*, const char*>> taps{
        {"", "A", "[A] "},
        {"[A] ", "B", "[A] [B] "},
        {"обед", "X", "обед [X] "},
        {"[Еда] обед [Еда] ", "Еда", "обед "},
        {"[Еда]", "Еда", "[Еда]"}, // no space after it: nothing matches exactly
        {"еда вкусная", "Еда", "еда вкусная"}, // a bare name stays
        {"[еда] ", "Еда", "[еда] "}, // another case is checked but not removed
    };
    for (const auto& [comment, tag, result] : taps)
        EXPECT_EQ(TagComment::toggled(QString::fromUtf8(comment), QString::fromUtf8(tag)), QString::fromUtf8(result))
            << comment << " / " << tag;
}

} // namespace
