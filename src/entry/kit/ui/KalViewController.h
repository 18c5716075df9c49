#pragma once
// The date picker: a month calendar with its month steps and "Сегодня" in the bar. Stepping
// months and "Сегодня" only move and select; the date goes back to the opener only when the user
// taps a day, at the time of day the opener had, and the picker then closes.
#include "entry/kit/KalLogic.h"
#include "platform/ui/ViewController.h"

class CalendarGrid;
class QLabel;
class QPushButton;
class SetChangedDateDelegate;

class KalViewController final : public ViewController {
    Q_OBJECT
public:
    KalViewController(const QDateTime& selectedDate, SetChangedDateDelegate* parentController,
                      QWidget* parent = nullptr);

    CalendarGrid* calendar() const { return calendar_; }
    QDate selectedDate() const;
    void selectToday();
    void showPreviousMonth();
    void showFollowingMonth();

private:
    void showAndSelectDate(QDate date);
    void showMonth();
    void didSelectDate(QDate date);

    KalLogic logic_;
    QDateTime initialDate_;
    SetChangedDateDelegate* parentController_;
    bool userDidClickedOnDate_ = false;
    QAction* todayButton_;
    QPushButton* previousMonthButton_;
    QLabel* monthLabel_;
    QPushButton* nextMonthButton_;
    CalendarGrid* calendar_;
};
