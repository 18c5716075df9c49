#include "platform/ui/TabBarController.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

TabBarController::TabBarController(QWidget* parent)
    : ViewController(parent)
    , pages_(new QStackedWidget(this))
    , bar_(new QTabBar(this))
{
    bar_->setObjectName(QStringLiteral("tabBar"));
    bar_->setMovable(false);
    bar_->setExpanding(true);
    bar_->setShape(QTabBar::RoundedSouth);
    // Every tab stays in sight on a narrow window: a long title is shortened, never scrolled away.
    bar_->setUsesScrollButtons(false);
    bar_->setElideMode(Qt::ElideRight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pages_, 1);
    layout->addWidget(bar_);
    // The page follows the bar, so a tap and a call from the program select alike.
    connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
        pages_->setCurrentIndex(index);
        emit selectedIndexChanged(index);
    });
}

int TabBarController::addTab(ViewController* screen, const QString& title)
{
    const int index = pages_->addWidget(screen);
    bar_->addTab(title);
    return index;
}

int TabBarController::count() const
{
    return pages_->count();
}

int TabBarController::selectedIndex() const
{
    return bar_->currentIndex();
}

void TabBarController::setSelectedIndex(int index)
{
    if (index >= 0 && index < count())
        bar_->setCurrentIndex(index);
}

ViewController* TabBarController::viewControllerAt(int index) const
{
    return qobject_cast<ViewController*>(pages_->widget(index));
}
