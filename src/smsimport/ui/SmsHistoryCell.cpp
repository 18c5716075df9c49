/*
 * Builds one history row widget from a prepared SmsHistoryRow, and computes that row's height
 * without building it. Both use the same message font and side margins, so heightFor matches the
 * wrapped message label. chrome adds the first line and the vertical margins to the message's
 * height.
 */
#include "smsimport/ui/SmsHistoryCell.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The first line and the margins around the text.
constexpr int chrome = 26;
// Total horizontal margin, split in half on each side in the layout.
constexpr int sideMargins = 6;

QFont messageFont()
{
    QFont font(QStringLiteral("HelveticaNeue-Light"));
    font.setPointSize(12);
    return font;
}

} // namespace

SmsHistoryCell::SmsHistoryCell(const SmsHistoryRow& row, QWidget* parent)
    : QWidget(parent)
{
    // Mouse events fall through to the table underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* date = new QLabel(row.date);
    auto* summa = new QLabel(row.summa);
    summa->setObjectName(QStringLiteral("summa"));
    QPalette colours = summa->palette();
    colours.setColor(QPalette::WindowText, row.summaColor);
    summa->setPalette(colours);
    auto* message = new QLabel(row.message);
    message->setObjectName(QStringLiteral("message"));
    // Plain text, so SMS characters are never read as markup.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setFont(messageFont());
    message->setStyleSheet(QStringLiteral("color: rgb(85, 85, 85)"));
    auto* top = new QHBoxLayout;
    top->addWidget(date);
    top->addStretch();
    top->addWidget(summa);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(sideMargins / 2, 2, sideMargins / 2, 2);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(message, 1);
}

int SmsHistoryCell::heightFor(const SmsHistoryRow& row, int width)
{
    // The message wrapped at the width less the margins, never below 1; wrapping anywhere also
    // breaks words too long for a line.
    const QRect text = QFontMetrics(messageFont())
                           .boundingRect(QRect(0, 0, std::max(width - sideMargins, 1), 100000),
                                         Qt::TextWordWrap | Qt::TextWrapAnywhere, row.message);
    // E.g. a message wrapping to three lines of 15 px gives 45 + 26 = 71.
    return text.height() + chrome;
}
