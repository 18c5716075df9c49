/*
 * Replays a payment script through the widget's real number-pad buttons and template cells, and
 * stops at the first line that fails. run hands each non-blank, trimmed line to enter. enter
 * checks the slot, may wait in waitForTitle, clicks the keys, taps the cell and then reads the
 * amount field back to judge the outcome. Everything runs on the calling thread, and events are
 * pumped only while waiting for a title.
 */
#include "GlancepadScript.h"

#include "widget/NumberPadKeys.h"
#include "widget/ui/LEAmountInputTextField.h"
#include "widget/ui/LEAmountInputView.h"
#include "widget/ui/LENumberPad.h"
#include "widget/ui/OperationsCollectionViewCell.h"
#include "widget/ui/OperationsView.h"
#include "widget/ui/TodayViewController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPushButton>
#include <QTextStream>
#include <QThread>

namespace {

const QString option = QStringLiteral("--script");

} // namespace

std::optional<QString> GlancepadScript::takeOption(QStringList& arguments)
{
    // Only the first occurrence is taken; a trailing "--script" with no file is left in place for
    // the parser to reject.
    const qsizetype at = arguments.indexOf(option);
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt; // a missing file is the option parser's unexpected argument
    const QString path = arguments.at(at + 1);
    arguments.remove(at, 2);
    return path;
}

QString GlancepadScript::helpLine()
{
    return QStringLiteral("  --script FILE      enter the payments of FILE (one a line: amount keys, blank, slot, and\n"
                          "                     maybe the title to wait for on that slot) and exit\n");
}

GlancepadScript::GlancepadScript(TodayViewController& controller)
    : controller_(controller)
{
}

QString GlancepadScript::run(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("cannot read %1").arg(path);
    int number = 0;
    while (!file.atEnd()) {
        // Counted before the blank-line skip so the reported numbers match the file's own lines,
        // blank ones included.
        ++number;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        // The first failure ends the run, and later lines are not entered.
        if (const QString failure = enter(line); !failure.isEmpty())
            return QStringLiteral("%1 line %2: %3").arg(path).arg(number).arg(failure);
    }
    return {};
}

bool GlancepadScript::waitForTitle(int slot, const QString& title)
{
    QTextStream(stdout) << "waiting for slot " << slot << " to show " << title << Qt::endl;
    const QDeadlineTimer deadline(std::chrono::minutes(1));
    // The buttons are made again when the templates change: each turn asks for the current one.
    while (controller_.operationsView()->cell(slot)->title() != title) {
        if (deadline.hasExpired())
            return false;
        // Pumping events lets store-change notifications reach the view and rebuild its buttons;
        // the short sleep keeps the loop from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return true;
}

QString GlancepadScript::enter(const QString& line)
{
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool isSlot = false;
    // With fewer than two parts isSlot stays false, so the check below also rejects a line that
    // has no slot.
    const int slot = parts.size() >= 2 ? parts[1].toInt(&isSlot) : -1;
    if (!isSlot || slot < 0 || slot >= controller_.operationsView()->numberOfRows())
        return QStringLiteral("expected the amount's keys, a slot and maybe its title");
    // Splitting dropped empty parts, so runs of spaces in a title collapse: "5 0 Big  Lunch" waits
    // for "Big Lunch".
    const QString title = parts.mid(2).join(QLatin1Char(' '));
    if (!title.isEmpty() && !waitForTitle(slot, title))
        return QStringLiteral("slot %1 never showed \"%2\"").arg(slot).arg(title);
    LEAmountInputTextField* field = controller_.amountInputView()->textField();
    for (const QChar key : parts[0]) {
        const std::optional<int> index = NumberPadKeys::indexForKey(0, QString(key), field->decimalSeparator());
        if (!index)
            return QStringLiteral("no key for \"%1\"").arg(key);
        controller_.amountInputView()->numberPad()->button(*index)->click();
    }
    // Checked before the tap so that a line whose keys left no amount is reported as such, not as
    // a refused payment.
    if (!field->amount())
        return QStringLiteral("no amount typed");
    controller_.operationsView()->cell(slot)->click();
    return field->amount() ? QStringLiteral("the payment was not taken") : QString();
}
