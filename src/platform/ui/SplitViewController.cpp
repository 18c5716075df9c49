/*
 * Builds a toolbar row over three slot widgets and moves screens between those slots and a hidden
 * shelf: putting a screen in a slot first takes it out of any other slot and shelves the slot's
 * previous screen, so a screen stays a child of the container whichever slot, if any, shows it.
 */
#include "platform/ui/SplitViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SplitViewController::SplitViewController(QWidget* parent)
    : ViewController(parent)
    , toolBar_(new QHBoxLayout)
    , titleLabel_(new QLabel(this))
    , shelf_(new QWidget(this))
{
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    titleLabel_->setAlignment(Qt::AlignCenter);
    toolBar_->setContentsMargins(8, 4, 8, 4);
    // The title's stretch pushes the buttons added later out to the two ends.
    toolBar_->addWidget(titleLabel_, 1);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(1);
    const std::pair<Slot*, const char*> named[] = {
        {&left_, "leftView"}, {&right_, "rightView"}, {&centre_, "centrView"}};
    for (const auto& [slot, name] : named) {
        slot->view = new QWidget(this);
        slot->view->setObjectName(QLatin1String(name));
        slot->layout = new QHBoxLayout(slot->view);
        slot->layout->setContentsMargins(0, 0, 0, 0);
        slot->view->hide();
        // Equal stretch makes the visible slots share the width evenly; hidden ones take none.
        body->addWidget(slot->view, 1);
    }
    shelf_->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(toolBar_);
    column->addLayout(body, 1);
}

void SplitViewController::setToolBarButtons(QWidget* leading, QWidget* trailing)
{
    // Index 0 puts the leading button before the title.
    toolBar_->insertWidget(0, leading);
    toolBar_->addWidget(trailing);
}

void SplitViewController::setLeftController(ViewController* screen)
{
    // The centre screen goes to the shelf first, since left and right take its place.
    unplug(centre_);
    centre_.view->hide();
    left_.view->show();
    putChildController(screen, left_);
    titleLabel_->setText(screen ? screen->title() : QString());
}

void SplitViewController::setRightController(ViewController* screen)
{
    unplug(centre_);
    right_.view->setVisible(screen != nullptr);
    putChildController(screen, right_);
}

void SplitViewController::setCentrController(ViewController* screen, std::optional<int> width)
{
    unplug(left_);
    unplug(right_);
    left_.view->hide();
    right_.view->hide();
    centre_.view->show();
    putChildController(screen, centre_, width);
    titleLabel_->setText(screen ? screen->title() : QString());
}

void SplitViewController::putChildController(ViewController* screen, Slot& slot, std::optional<int> width)
{
    // A screen already in the slot also keeps its old width.
    if (slot.screen == screen)
        return; // already there: it stays on screen without going and coming back
    unplug(slot);
    if (!screen)
        return;
    // Moving the left screen into the centre, say, empties the left slot first.
    unplugChildController(screen); // a screen is in one slot at a time
    screen->setParent(slot.view);
    if (width) {
        screen->setFixedWidth(*width);
        slot.layout->addWidget(screen, 0, Qt::AlignHCenter);
    } else {
        // Undoes a fixed width left over from an earlier centred placement.
        screen->setMinimumWidth(0);
        screen->setMaximumWidth(QWIDGETSIZE_MAX);
        slot.layout->addWidget(screen);
    }
    slot.screen = screen;
    screen->show();
}

void SplitViewController::unplugChildController(ViewController* screen)
{
    for (Slot* slot : {&left_, &right_, &centre_}) {
        if (screen && slot->screen == screen)
            unplug(*slot);
    }
}

void SplitViewController::unplug(Slot& slot)
{
    ViewController* screen = slot.screen;
    if (!screen)
        return;
    slot.screen = nullptr;
    slot.layout->removeWidget(screen);
    screen->hide(); // it hears that it goes
    keepChildController(screen);
}

void SplitViewController::keepChildController(ViewController* screen)
{
    // The hidden shelf keeps the screen owned by the container without showing it.
    screen->setParent(shelf_);
}
