// Styling of fields, cells and labels on phone and tablet: separators on all rows but the last
// and their margins after a resize, one background and one underline however often they are
// added, underline positions by alignment, the back button's two roles, the bar image, and
// rounded corners and borders.
#include "WaitUntilGone.h"
#include "foundation/GlobalState.h"
#include "foundation/ui/BaseVCCategoryView.h"
#include "foundation/ui/NavigationBarImage.h"
#include "foundation/ui/PopoverHolder.h"
#include "foundation/ui/SerialViewConstructor.h"
#include "foundation/ui/ViewLayer.h"
#include "foundation/ui/ViewTag.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "support/EventLoop.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// One section of three rows, so row 2 is the last and must get no separator; the returned cells
// are empty because only the row count is read.
class ThreeRows final : public TableDataSource {
public:
    int numberOfRowsInSection(int) const override { return 3; }
    TableCell cellForRowAt(const IndexPath&) const override { return {}; }
};

// Sets the global device traits to tablet (true) or phone for its lifetime and restores the
// defaults in its destructor, so each loop pass or block sees one idiom.
class Idiom {
public:
    explicit Idiom(bool pad) { initGlobalState(DeviceTraits{pad, 0}); }
    ~Idiom() { initGlobalState(); }
};

// Returns 1 when the view that viewWithTag finds under the underline tag is one of the view's
// direct children, and 0 otherwise.
int underlines(const QWidget* view)
{
    int count = 0;
    for (const QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        count += ViewTag::viewWithTag(view, ViewTag::underline) == child;
    return count;
}

TEST(StylingTest, SeparatorOnEveryRowButTheLastKeepsItsMargins)
{
    ThreeRows rows;
    TableView table;
    table.setDataSource(&rows);
    // Each idiom gets fresh cells; the table is shared because only its row count matters.
    for (const bool pad : {false, true}) {
        Idiom idiom(pad);
        for (int row = 0; row < 3; ++row) {
            QWidget cell;
            cell.resize(320, 44);
            cell.show();
            SerialViewConstructor::setSeparatorLineInTableViewForCellAtIndexPath(&table, &cell, {0, row});
            QWidget* line = ViewTag::viewWithTag(&cell, ViewTag::separatorLine);
            if (row == 2) {
                EXPECT_EQ(line, nullptr) << "no line under the last row";
                continue;
            }
            ASSERT_NE(line, nullptr);
            // On a phone the line is inset 7 px on each side of 320, giving 306 wide, at y 42, 2
            // px above the 44 px bottom; on a tablet the insets are 2 px, giving 316.
            EXPECT_EQ(line->geometry(), pad ? QRect(2, 42, 316, 1) : QRect(7, 42, 306, 1));
            // After growing to 640×60 the insets double (7 to 14, 2 to 4) and the width goes from
            // 306 to 612, while the line stays 2 px above the new bottom, at y 58.
            cell.resize(640, 60); // every horizontal part grows in proportion, the bottom distance stays
            EXPECT_EQ(line->geometry(), pad ? QRect(4, 58, 632, 1) : QRect(14, 58, 612, 1));
        }
    }
}

TEST(StylingTest, PhoneCellsGetOneBackgroundTabletCellsNone)
{
    for (const bool pad : {false, true}) {
        Idiom idiom(pad);
        QWidget cell;
        cell.resize(300, 44);
        // The second call checks that a repeat adds no second background label.
        SerialViewConstructor::makeBackgroundForCell(&cell);
        SerialViewConstructor::makeBackgroundForCell(&cell);
        const auto added = cell.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(added.size(), pad ? 0 : 1);
        if (!pad) {
            // The phone background reaches 5 px past each side: x −5 and width 300 + 10 = 310,
            // over the full 44 px height.
            EXPECT_EQ(added.front()->geometry(), QRect(-5, 0, 310, 44));
        }
    }
}

TEST(StylingTest, PaddingAndCellSeparator)
{
    QLineEdit field;
    // The left and right padding calls set separate sides of the text margins, so the right call
    // keeps the 10 set on the left.
    SerialViewConstructor::addPaddingToField(10, &field);
    SerialViewConstructor::addPaddingToRightToField(6, &field);
    EXPECT_EQ(field.textMargins(), QMargins(10, 0, 6, 0));

    QWidget cell;
    cell.resize(320, 44);
    cell.show();
    BaseVCCategoryView::setSeparatorLineInCell(&cell);
    auto* line = cell.findChild<QLabel*>();
    ASSERT_NE(line, nullptr);
    // Inset 20 px on both sides, the line is 320 − 40 = 280 wide and sits at y 44, the cell's
    // bottom edge.
    EXPECT_EQ(line->geometry(), QRect(20, 44, 280, 1));
    cell.resize(400, 50); // flexible width and top margin: the margins at the sides stay
    // At 400×50 the width becomes 400 − 40 = 360 and y follows the height to 50.
    EXPECT_EQ(line->geometry(), QRect(20, 50, 360, 1));
}

TEST(StylingTest, UnderlinesFollowAlignmentAndNeverDouble)
{
    QWidget parent;
    QLabel label(QStringLiteral("Итого"), &parent);
    label.setGeometry(30, 10, 200, 20);
    // The underline is as wide as the text's advance in the label's font, not the label's 200 px,
    // so the expected width is measured the same way.
    const int width = QFontMetrics(label.font()).horizontalAdvance(label.text());

    BaseVCCategoryView::makeStrikeUnderFont(&label);
    BaseVCCategoryView::makeStrikeUnderFont(&label);
    EXPECT_EQ(underlines(&label), 1);
    EXPECT_EQ(ViewTag::viewWithTag(&label, ViewTag::underline)->geometry(), QRect(0, 15, width, 1));
    BaseVCCategoryView::removeStrikeUnderFont(&label);
    EXPECT_EQ(ViewTag::viewWithTag(&label, ViewTag::underline), nullptr);

    // Each case pairs an alignment with the underline's x inside the label and the x that
    // alignmentXRectInLabel returns for a text-wide rect. With the label at x 30 and 200 wide, a
    // 60 px text gives underline x 70 and text x 100 when centred, and 140 and 170 when
    // right-aligned; justified text gives 0 for both.
    const struct {
        Qt::Alignment alignment;
        int underlineX;
        float textX;
    } cases[] = {
        {Qt::AlignLeft, 0, 30},
        {Qt::AlignHCenter, (200 - width) / 2, 30 + (200 - width) / 2.0f},
        {Qt::AlignRight, 200 - width, float(230 - width)},
        {Qt::AlignJustify, 0, 0},
    };
    for (const auto& c : cases) {
        label.setAlignment(c.alignment | Qt::AlignVCenter);
        // Called twice for each alignment, and exactly one underline is expected afterwards.
        underlineLabelText(&label);
        underlineLabelText(&label);
        EXPECT_EQ(underlines(&label), 1);
        // Vertically centred, the underline sits at y 18 in the 20 px label, at the case's x and
        // as wide as the text.
        EXPECT_EQ(ViewTag::viewWithTag(&label, ViewTag::underline)->geometry(), QRect(c.underlineX, 18, width, 1));
        EXPECT_FLOAT_EQ(BaseVCCategoryView::alignmentXRectInLabel(QRectF(0, 0, width, 20), &label), c.textX);
    }

    QPushButton button;
    // The button is pressed first, so setHighlightedToNo has a down state to clear.
    button.setDown(true);
    BaseVCCategoryView::setHighlightedToNo(&button);
    EXPECT_FALSE(button.isDown());
}

TEST(StylingTest, BackButtonPopsOnPhoneAndDismissesOnTablet)
{
    // root stays at the bottom of the stack; top is pushed so that the phone's back button has
    // something to pop.
    auto* root = new ViewController;
    NavigationController navigation(root);
    navigation.show();
    auto* top = new ViewController;
    navigation.pushViewController(top);
    {
        Idiom phone(false);
        // On a phone, with no holder given, the button goes on top as a single left bar button
        // with an icon, and triggering it pops back to root.
        SerialViewConstructor::makeBackButtonForNavigationControllerOrPopoverControllerAndNavigationItem(&navigation,
                                                                                                         nullptr, top);
        ASSERT_EQ(top->leftBarButtons().size(), 1);
        EXPECT_FALSE(top->leftBarButtons().front()->icon().isNull());
        top->leftBarButtons().front()->trigger();
        EXPECT_EQ(navigation.topViewController(), root);
    }

    // The tablet idiom lasts to the end of the test. Given a holder, the button goes on the
    // content, and triggering it dismisses the self-owned holder while the navigation stack stays
    // as it was.
    Idiom tablet(true);
    ViewController presenter;
    presenter.show();
    QPointer<ViewController> content = new ViewController;
    QPointer<PopoverHolder> holder = new PopoverHolder(content, true);
    SerialViewConstructor::makeBackButtonForNavigationControllerOrPopoverControllerAndNavigationItem(&navigation,
                                                                                                     holder, content);
    ASSERT_TRUE(holder->presentAsFormSheetFromAnimated(&presenter));
    content->leftBarButtons().front()->trigger();
    EXPECT_TRUE(waitUntilGone([&] { return holder.isNull() && content.isNull(); }));
    EXPECT_EQ(navigation.topViewController(), root) << "the tablet's back button does not pop";
}

TEST(StylingTest, NavigationBarsShowTheBarImage)
{
    // install runs before the bar is made, so the grabbed bar shows the resource image.
    NavigationBarImage::install();
    NavigationBar bar;
    bar.resize(200, 44);
    const QImage painted = bar.grab().toImage();
    const QImage image(QStringLiteral(":/images/top.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(painted.pixelColor(100, 2), image.pixelColor(0, 2));
}

// Gives the view an opaque Window background in the colour, so grabbed pixels show it; the view is
// returned so a new child can be made and filled in one expression.
QWidget* filled(QWidget* view, const QColor& colour)
{
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
    view->setAutoFillBackground(true);
    return view;
}

TEST(StylingTest, ALayerRoundsTheViewAndDrawsItsBorderInside)
{
    const QColor behind(Qt::blue);
    const QColor inside(Qt::white);
    const QColor border(Qt::red);
    // A radius uncovers the corner pixel to the parent's blue, a 2 px border turns the top edge's
    // first two rows red, and otherwise the view's white shows.
    const struct {
        double radius;
        double width;
        QColor corner; // the view's top-left pixel
        QColor edge; // the middle of its top edge, two pixels deep
    } cases[] = {
        {0, 0, inside, inside},
        {10, 0, behind, inside},
        {0, 2, border, border},
        {10, 2, behind, border},
    };
    for (const auto& c : cases) {
        QWidget parent;
        parent.resize(60, 60);
        filled(&parent, behind);
        // The 40×40 view at (10,10) in the 60×60 parent puts its top-left corner at parent pixel
        // (10,10) and the middle of its top edge at (30,10).
        QWidget* view = filled(new QWidget(&parent), inside);
        view->setGeometry(10, 10, 40, 40);
        ViewLayer* layer = ViewLayer::of(view);
        layer->setCornerRadius(c.radius);
        layer->setBorderWidth(c.width);
        layer->setBorderColor(border);

        const QImage shot = parent.grab().toImage();
        EXPECT_EQ(shot.pixelColor(10, 10), c.corner) << c.radius << " " << c.width;
        for (const int y : {10, 11})
            EXPECT_EQ(shot.pixelColor(30, y), c.edge) << c.radius << " " << c.width << " at " << y;
        // Row 12 is the third row into the view, just past a 2 px border.
        EXPECT_EQ(shot.pixelColor(30, 12), inside) << "the border is no wider than set";
        // Pixel (9,30) lies one pixel left of the view, in the parent's blue.
        EXPECT_EQ(shot.pixelColor(9, 30), behind) << "nothing is drawn outside the view";
    }
}

TEST(StylingTest, ALayerKeepsWhatWasSetAlsoByPropertyName)
{
    QWidget view;
    ViewLayer* layer = ViewLayer::of(&view);
    // A second call for the same view returns the same layer, so settings made through one pointer
    // are found through the other.
    EXPECT_EQ(ViewLayer::of(&view), layer);
    EXPECT_EQ(layer->cornerRadius(), 0.0);
    EXPECT_EQ(layer->borderWidth(), 0.0);
    // Until something is set, a layer has no radius, no border width and a black border colour.
    EXPECT_EQ(layer->borderColor(), QColor(Qt::black));

    const QColor translucent(10, 20, 30, 128);
    // Setting by property name must give the same values as the setters, including a fractional
    // width and a colour with alpha 128.
    layer->setProperty("cornerRadius", 4.5);
    layer->setProperty("borderWidth", 0.5);
    layer->setProperty("borderColor", translucent);
    EXPECT_EQ(layer->cornerRadius(), 4.5);
    EXPECT_EQ(layer->borderWidth(), 0.5);
    EXPECT_EQ(layer->borderColor(), translucent);
}

} // namespace
