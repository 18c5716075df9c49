#pragma once
// The messages about receipt QR codes, one at a time in the order they were asked for: "code
// recognised" (closes by itself after two seconds) and "the service needs import rules" (its link
// opens the rules page). A message closes by its button, a click outside it or its own timer;
// the next one shows then.
#include <QDialog>
#include <QObject>
#include <QPointer>

#include <deque>

class QRConfirmation final : public QObject {
    Q_OBJECT
public:
    enum class Message { confirmation, receiptsWithoutRules };

    static QRConfirmation& shared();

    void showConfirmationMessage();
    void showReceiptsWithoutRulesMessage();

    // The message on screen, if any (tests press its button).
    QDialog* shownDialog() const { return shown_; }
    size_t pendingCount() const { return tasks_.size(); }

private:
    QRConfirmation() = default;
    void append(Message message);
    void runFirst();
    void onClose();

    std::deque<Message> tasks_;
    QPointer<QDialog> shown_;
};
