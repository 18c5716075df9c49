/*
 * Shows a screen's bar item by rebuilding its two button rows and setting the title. The back
 * button sits before the left row and shows the previous screen's title. A click on it is
 * forwarded as `backRequested`.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/Localization.h"
#include "platform/ui/ViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

NavigationBar::NavigationBar(QWidget* parent)
    : QWidget(parent)
    , back_(new QToolButton(this))
    , title_(new QLabel(this))
    , left_(new QHBoxLayout)
    , right_(new QHBoxLayout)
{
    setObjectName(QStringLiteral("navigationBar"));
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setAutoRaise(true);
    title_->setObjectName(QStringLiteral("navigationTitle"));
    title_->setAlignment(Qt::AlignCenter);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(back_);
    row->addLayout(left_);
    // Stretch 1 gives the title all spare width, keeping it between the two button rows.
    row->addWidget(title_, 1);
    row->addLayout(right_);
    connect(back_, &QToolButton::clicked, this, &NavigationBar::backRequested);
}

void NavigationBar::showItem(const ViewController* top, const ViewController* previous)
{
    const QList<QAction*> leftButtons = top ? top->leftBarButtons() : QList<QAction*>{};
    fill(left_, leftButtons);
    fill(right_, top ? top->rightBarButtons() : QList<QAction*>{});
    title_->setText(top ? top->title() : QString());
    // A screen with left buttons of its own hides back; with no previous screen there is nothing
    // to return to.
    const bool showBack = previous && leftButtons.isEmpty();
    back_->setVisible(showBack);
    if (showBack)
        back_->setText(QStringLiteral("‹ ") + (previous->title().isEmpty() ? Localized("Back") : previous->title()));
}

QString NavigationBar::titleText() const
{
    return title_->text();
}

void NavigationBar::fill(QHBoxLayout* row, const QList<QAction*>& actions)
{
    // Empties the row first; only the tool buttons made here are deleted, while the actions stay
    // with their screens.
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (QAction* action : actions) {
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        row->addWidget(button);
    }
}
