// The "#" pair that marks a link, and taps told apart by the character under them.
#include "smsimport/ui/TappedTextView.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(LinkedTextTest, APairOfHashesMarksTheLink)
{
    // shown drops the two hashes of the first pair, and linkStart is measured in the shown text.
    // Without a pair, linkStart is -1 and linkLength 0. A lone "#" stays as it is, and an empty
    // pair gives a zero-length link at its position, e.g. 6 in "empty ## link".
    const struct {
        const char* marked;
        const char* shown;
        qsizetype start;
        qsizetype length;
    } cases[] = {
        {"ab#cd#ef", "abcdef", 2, 2},           {"#all#", "all", 0, 3},
        {"see #here#", "see here", 4, 4},       {"a#b#c#d", "abc#d", 1, 1}, // the first pair only
        {"no link", "no link", -1, 0},          {"one # only", "one # only", -1, 0},
        {"empty ## link", "empty  link", 6, 0}, {"", "", -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marked);
        const LinkedText text = LinkedText::parse(QString::fromUtf8(c.marked));
        EXPECT_EQ(text.shown, QString::fromUtf8(c.shown));
        EXPECT_EQ(text.linkStart, c.start);
        EXPECT_EQ(text.linkLength, c.length);
    }
}

TEST(TappedTextViewTest, ATapOnTheLinkAndATapBesideItAreToldApart)
{
    TappedTextView view;
    view.resize(400, 60);
    view.setLinkedText(QStringLiteral("Tap #here# to read"));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.linkedText(), QStringLiteral("Tap here to read"));
    int onLink = 0;
    int outside = 0;
    view.setOnLink([&] { ++onLink; });
    view.setOnOutsideLink([&] { ++outside; });
    // In "Tap here to read", character 5 lies inside "here" (4 to 7). Characters 1 and 12 and a
    // point below the text each count as outside, which makes three.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.characterRect(5).center());
    EXPECT_EQ(onLink, 1);
    EXPECT_EQ(outside, 0);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.characterRect(1).center());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.characterRect(12).center());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(390, 50)); // below the text
    EXPECT_EQ(onLink, 1);
    EXPECT_EQ(outside, 3);
}
