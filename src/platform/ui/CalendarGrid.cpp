/*
 * Builds the grid once and afterwards only relabels it. The constructor makes the weekday header
 * and the fixed set of checkable day buttons, `showDays` pours dates into them by position, and
 * `markSelected` checks the button whose date equals `selected_`. Each button's id in the group is
 * its position in `days_`, so a click finds its date through that same index.
 */
#include "platform/ui/CalendarGrid.h"

#include "platform/Localization.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

CalendarGrid::CalendarGrid(QWidget* parent)
    : QWidget(parent)
    , group_(new QButtonGroup(this))
{
    auto* grid = new QGridLayout(this);
    grid->setSpacing(1);
    // Qt numbers Monday as day 1, so column 0 names Monday, the first-day order `showDays`
    // expects.
    for (int column = 0; column < 7; ++column) {
        auto* name = new QLabel(Localization::locale().standaloneDayName(column + 1, QLocale::ShortFormat), this);
        name->setAlignment(Qt::AlignCenter);
        grid->addWidget(name, 0, column);
    }
    for (int i = 0; i < dayButtonCount; ++i) {
        auto* day = new QToolButton(this);
        day->setCheckable(true);
        day->setAutoRaise(true);
        day->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        group_->addButton(day, i);
        // Row 0 holds the day names, so button 9 lands in row 2, column 2, and the 42 buttons fill
        // rows 1 to 6.
        grid->addWidget(day, 1 + i / 7, i % 7);
        buttons_.push_back(day);
    }
    // Not exclusive, so `markSelected` can leave every button unchecked; an exclusive group will
    // not uncheck its last checked button.
    group_->setExclusive(false);
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        // The click has already toggled the button's own check. Marking again afterwards leaves
        // only the tapped date checked, even when that day was already selected.
        const QDate tapped = days_.value(id);
        emit dayTapped(tapped);
        setSelectedDate(tapped);
    });
}

void CalendarGrid::showDays(const QList<QDate>& days, QDate month)
{
    days_ = days;
    for (int i = 0; i < dayButtonCount; ++i) {
        const QDate day = days_.value(i);
        QAbstractButton* button = buttons_[std::size_t(i)];
        button->setText(QString::number(day.day()));
        // Naming each button by its ISO date text lets a day be found by name.
        button->setObjectName(day.toString(Qt::ISODate));
        QPalette palette = this->palette();
        const bool inMonth = day.year() == month.year() && day.month() == month.month();
        // A day outside `month` takes the palette's disabled text colour, which dims it.
        palette.setColor(QPalette::ButtonText,
                         palette.color(inMonth ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        button->setPalette(palette);
    }
    markSelected();
}

void CalendarGrid::setSelectedDate(QDate date)
{
    selected_ = date;
    markSelected();
}

void CalendarGrid::markSelected()
{
    for (int i = 0; i < dayButtonCount; ++i)
        buttons_[std::size_t(i)]->setChecked(days_.value(i) == selected_);
}

QAbstractButton* CalendarGrid::buttonForDate(QDate date) const
{
    const qsizetype index = days_.indexOf(date);
    return index < 0 ? nullptr : buttons_[std::size_t(index)];
}
