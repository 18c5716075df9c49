#pragma once
// A comment to the developers: the text is sent as an e-mail through the system's mail program
// (a "mailto:" link with the subject and the HTML body) and the text view is emptied; an empty
// text sends nothing.
#include "platform/ui/ViewController.h"
#include "shell/QXLMail.h"

class QPlainTextEdit;
class QPushButton;

class ToDevelopersViewController final : public ViewController {
    Q_OBJECT
public:
    ToDevelopersViewController(QXLMail::Device device, QWidget* parent = nullptr);

    void sendComment();
    QPlainTextEdit* msgText() const { return msgText_; }

private:
    QXLMail::Device device_;
    QPlainTextEdit* msgText_;
    QPushButton* sendMsg_;
};
