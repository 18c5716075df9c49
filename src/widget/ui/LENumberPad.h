#pragma once
// The widget's number pad: twelve keys in a 3 × 4 grid (the layout and titles of NumberPadKeys)
// on a light grey ground that shows as 1-pixel lines between them. A tap reports the key's index.
#include <QWidget>

#include <vector>

class QPushButton;

class LENumberPad final : public QWidget {
    Q_OBJECT
public:
    explicit LENumberPad(const QString& decimalSeparator, QWidget* parent = nullptr);

    QPushButton* button(int index) const { return keys_.at(std::size_t(index)); }

signals:
    void keyPressed(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<QPushButton*> keys_;
};
