// The amount keyboard's editing rule as a table: deleting at both ends and over a selection,
// typing in insert and replace mode, and the keys of several characters cycling in place.
#include "entry/kit/KeyboardEditRule.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the key's title, the field's text, the selection as start and length,
// insert or replace mode, and the text expected after the key, with `what` naming the row in
// failure messages.
struct Case {
    const char* what;
    QString title;
    QString text;
    int start;
    int length;
    bool insert;
    std::optional<QString> result; // nothing: the key changes nothing
};

// The rule answers with a span and its replacement rather than new text; replacing that span in a
// copy of the field's text gives what the field would then show.
QString applied(const KeyboardEditRule::Edit& edit, QString text)
{
    return text.replace(edit.start, edit.length, edit.replacement);
}

TEST(KeyboardEditRule, KeysEditAsTheTableSays)
{
    // Both delete keys are matched by the titles the rule itself gives, so the table follows the
    // rule's titles.
    const QString del = KeyboardEditRule::deleteForwardTitle();
    const QString back = KeyboardEditRule::deleteBackwardTitle();
    const std::vector<Case> cases{
        {"Del at the end", del, "12", 2, 0, true, std::nullopt},
        {"Del in the middle", del, "123", 1, 0, true, "13"},
        {"back at the start", back, "12", 0, 0, true, std::nullopt},
        {"back in the middle", back, "123", 2, 0, true, "13"},
        {"Del over a selection", del, "12345", 1, 3, true, "15"},
        {"back over a selection", back, "12345", 1, 3, false, "15"},
        {"insert in the middle", "7", "123", 1, 0, true, "1723"},
        {"replace in the middle", "7", "123", 1, 0, false, "173"},
        {"replace at the end appends", "7", "123", 3, 0, false, "1237"},
        {"replace over a selection", "7", "12345", 1, 2, false, "1745"},
        {"insert over a selection", "7", "12345", 1, 2, true, "1745"},
        {"cycle: first press after a blank", "abc", "1 ", 2, 0, true, "1 a"},
        {"cycle: second press", "abc", "1 a", 3, 0, true, "1 b"},
        {"cycle: third press", "abc", "1 b", 3, 0, true, "1 c"},
        {"cycle: fourth press wraps", "abc", "1 c", 3, 0, true, "1 a"},
        {"cycle at the start inserts", "()", "12", 0, 0, true, "(12"},
        {"cycle in replace mode overwrites", "()", "1+2", 1, 0, false, "1(2"},
        {"cycle over a selection", "%^", "12345", 1, 2, true, "1%45"},
    };
    for (const Case& c : cases) {
        const auto edit = KeyboardEditRule::editFor(c.title, {c.text, c.start, c.length}, c.insert);
        // A key that edits where the row expects nothing, or the reverse, stops the test at that
        // row.
        ASSERT_EQ(edit.has_value(), c.result.has_value()) << c.what;
        if (edit) {
            // Reached only when both hold a value, so the expected text is there to read.
            EXPECT_EQ(applied(*edit, c.text), *c.result) << c.what;
        }
    }
}

} // namespace
