#pragma once
// A label a person presses as a button: a press and a release on it with the mouse, or, once Tab
// has brought the keys to it, Space, Return or Enter. It shows the pointing hand under the mouse
// and the focus frame while it has the keys; a disabled one takes neither.
#include <QLabel>

class PressableLabel final : public QLabel {
    Q_OBJECT
public:
    explicit PressableLabel(const QString& text = {}, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // A press landed on the label and was not let go yet.
    bool held_ = false;
};
