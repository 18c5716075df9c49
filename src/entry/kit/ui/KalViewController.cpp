/*
 * Drives a month calendar from KalLogic: logic_ holds the month shown, showMonth redraws the label
 * and grid from it, and didSelectDate marks a day. The userDidClickedOnDate_ flag tells a tap
 * apart from a selection made in code. It is set only in the dayTapped handler, just before
 * didSelectDate, and only then is the date sent to the opener and the picker closed. The initial
 * selection and "Сегодня" therefore only move the calendar and mark a day.
 */
#include "entry/kit/ui/KalViewController.h"

#include "entry/kit/ui/SetChangedDateDelegate.h"
#include "platform/Clock.h"
#include "platform/Localization.h"
#include "platform/ui/CalendarGrid.h"
#include "platform/ui/ScreenPresenter.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

KalViewController::KalViewController(const QDateTime& selectedDate, SetChangedDateDelegate* parentController,
                                     QWidget* parent)
    : ViewController(parent)
    , logic_(selectedDate.date())
    , initialDate_(selectedDate)
    , parentController_(parentController)
    , todayButton_(new QAction(Localized(QStringLiteral("Сегодня")), this))
    , previousMonthButton_(new QPushButton(QStringLiteral("<"), this))
    , monthLabel_(new QLabel(this))
    , nextMonthButton_(new QPushButton(QStringLiteral(">"), this))
    , calendar_(new CalendarGrid(this))
{
    setTitle(Localized(QStringLiteral("Выбор даты")));
    todayButton_->setObjectName(QStringLiteral("todayButton"));
    previousMonthButton_->setObjectName(QStringLiteral("previousMonthButton"));
    monthLabel_->setObjectName(QStringLiteral("monthLabel"));
    monthLabel_->setAlignment(Qt::AlignCenter);
    nextMonthButton_->setObjectName(QStringLiteral("nextMonthButton"));
    setRightBarButtons({todayButton_});

    auto* layout = new QVBoxLayout(this);
    auto* months = new QHBoxLayout;
    months->addWidget(previousMonthButton_);
    months->addWidget(monthLabel_, 1);
    months->addWidget(nextMonthButton_);
    layout->addLayout(months);
    layout->addWidget(calendar_, 1);

    connect(todayButton_, &QAction::triggered, this, &KalViewController::selectToday);
    connect(previousMonthButton_, &QPushButton::clicked, this, &KalViewController::showPreviousMonth);
    connect(nextMonthButton_, &QPushButton::clicked, this, &KalViewController::showFollowingMonth);
    // The flag is set first so that didSelectDate reports this selection.
    connect(calendar_, &CalendarGrid::dayTapped, this, [this](QDate day) {
        userDidClickedOnDate_ = true;
        didSelectDate(day);
    });
    // Opens on the month of the given date with that date marked; the flag is still false, so
    // nothing is reported.
    showAndSelectDate(initialDate_.date());
}

QDate KalViewController::selectedDate() const
{
    return calendar_->selectedDate();
}

void KalViewController::selectToday()
{
    // Moves to today's month and marks today, as Clock::shared() gives it, without reporting it.
    showAndSelectDate(Clock::shared().now().date());
}

void KalViewController::showPreviousMonth()
{
    // Steps the month held by the logic, then redraws the label and grid from it.
    logic_.retreatToPreviousMonth();
    showMonth();
}

void KalViewController::showFollowingMonth()
{
    logic_.advanceToFollowingMonth();
    showMonth();
}

void KalViewController::showAndSelectDate(QDate date)
{
    logic_.moveToMonthForDate(date);
    showMonth();
    didSelectDate(date);
}

void KalViewController::showMonth()
{
    // The label shows the locale's standalone month name, a space, then the year of the logic's
    // base date.
    monthLabel_->setText(Localization::locale().standaloneMonthName(logic_.baseDate().month()) + QLatin1Char(' ') +
                         QString::number(logic_.baseDate().year()));
    calendar_->showDays(logic_.gridDays(), logic_.baseDate());
}

void KalViewController::didSelectDate(QDate date)
{
    calendar_->setSelectedDate(date);
    // Selections made in code stop here, after marking the day.
    if (!userDidClickedOnDate_)
        return;
    // The flag is reset before reporting, so a later selection made in code is not reported.
    userDidClickedOnDate_ = false;
    if (parentController_)
        parentController_->setChangedDate(KalLogic::dateOnDay(date, initialDate_));
    // The picker closes even when there is no opener to tell.
    ScreenPresenter::close(*this);
}
