#pragma once
// A row of tab buttons, one selected at a time. A tap on another button selects it and reports
// its index; a tap on the selected button does nothing.
#include <QWidget>

class QButtonGroup;

class CustomSegmentedControl final : public QWidget {
    Q_OBJECT
public:
    explicit CustomSegmentedControl(const QStringList& titles, QWidget* parent = nullptr);

    int selectedIndex() const { return selected_; }
    // Selects without reporting (the screen restoring its state).
    void setSelectedIndex(int index);
    // The button of a tab, for tests and accessibility.
    QWidget* buttonAt(int index) const;

signals:
    void touchUpInsideSegmentIndex(int index);

private:
    void tapped(int index);

    QButtonGroup* group_;
    int selected_ = 0;
};
