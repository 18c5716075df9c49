#pragma once
// A month grid: a row of weekday names over six weeks of day buttons. The owner says which days
// to show and which month they belong to (days outside it are dimmed); a day selected by code is
// only marked, while a tap on a day reports it with `dayTapped` before marking it.
#include <QDate>
#include <QList>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QButtonGroup;

class CalendarGrid final : public QWidget {
    Q_OBJECT
public:
    static constexpr int dayButtonCount = 42;

    explicit CalendarGrid(QWidget* parent = nullptr);

    // `days` must hold `dayButtonCount` dates, Monday first.
    void showDays(const QList<QDate>& days, QDate month);
    void setSelectedDate(QDate date);
    QDate selectedDate() const { return selected_; }
    // The button showing `date`, if it is on the grid.
    QAbstractButton* buttonForDate(QDate date) const;

signals:
    void dayTapped(QDate date);

private:
    void markSelected();

    QButtonGroup* group_;
    std::vector<QAbstractButton*> buttons_;
    QList<QDate> days_;
    QDate selected_;
};
