#pragma once
// The passcode view laid over the window: four one-digit fields, a title, the button that
// submits a code, and in the new-code mode Cancel and the button that sets a new code. It asks
// for the code (the lock and the confirmation before the lock is switched off) or sets a new
// one, from what is stored and whether the passcode switch is on. Behind it lies a blurred
// picture of the window it covers. An empty field holds one ZERO WIDTH SPACE; the fields take
// only digits, typed or pasted (a pasted run fills the fields from the focused one on). There is
// no limit on the number of attempts.
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class PassCode final : public QWidget {
    Q_OBJECT
public:
    // Posted when Cancel closes the new-code mode: the settings screen switches its switch off.
    static const QString closeNotificationName;
    // What an empty digit field holds.
    static const QString emptyMarker;

    // Starts in the enter-code mode when a code is stored, else in the new-code mode.
    explicit PassCode(QWidget* parent = nullptr);

    void settingsPass();
    void settingsNewPass();
    void zeroTextField();
    void sendButtonPassCode();
    // The picture of `window` (taken without this view) blurred behind the view.
    void blurCurrentBackground(QWidget& window);
    void clearBackground();

    bool isFirstEnterPass() const { return isFirstEnterPass_; }
    // Fields 1 to 4, left to right.
    QLineEdit* passCodeITextItem(int number) const;
    QLabel* titleTextLabel() const { return titleTextLabel_; }
    QLabel* backgroundImage() const { return backgroundImage_; }
    QPushButton* closePassCode() const { return closePassCode_; }
    QPushButton* buttonNewPassCode() const { return buttonNewPassCode_; }
    QPushButton* buttomPassCode() const { return buttomPassCode_; }

signals:
    // The code was entered correctly and the view closed.
    void passCodeCompleted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab goes round the view's own fields and buttons, never to the screens it hides.
    bool focusNextPrevChild(bool next) override;

private:
    void typeDigits(int field, const QString& replacement);
    void deleteDigit(int field);
    void closeView(bool completed);
    void closeViewPass();
    void alertWrongPassCode();

    std::array<QLineEdit*, 4> fields_{};
    QLabel* titleTextLabel_;
    QLabel* backgroundImage_;
    QWidget* passView_;
    QPushButton* closePassCode_;
    QPushButton* buttonNewPassCode_;
    QPushButton* buttomPassCode_;
    bool isFirstEnterPass_ = false;
};
