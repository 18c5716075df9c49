/*
 * Collects why items of one server list were skipped, then stores them as a single error report.
 * An apply passes each item through usableItem, and the number checks test single values. Every
 * refusal is kept as one reason text. send turns those reasons into the report: the list's name,
 * how many items were skipped, the environment lines, the first reasons and the last actions.
 */
#include "store/engine/ServerListReport.h"

#include "foundation/GlobalState.h"
#include "store/common/StoreErrorReport.h"
#include "store/entities/WireFormat.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qsizetype quotedItems = 20; // enough to find the fault, bounded for a huge list

} // namespace

ServerListReport::ServerListReport(QString listName)
    : listName_(std::move(listName))
{
}

std::optional<QVariantMap> ServerListReport::usableItem(const QVariant& item, const QString& idKey)
{
    // Anything but a map, such as a plain string or a list, is refused here; its text is cut to 80
    // characters for the reason.
    if (item.typeId() != QMetaType::QVariantMap) {
        skip(QStringLiteral("not a dictionary: %1").arg(item.toString().left(80)));
        return std::nullopt;
    }
    QVariantMap map = item.toMap();
    const QVariant id = map.value(idKey);
    // The id must be integer text and must not be zero: "12a" and "1.5" fail the text check, and
    // "0" fails the second test.
    if (!isIntegerText(id) || WireFormat::int64(id) == 0) {
        skip(QStringLiteral("no usable \"%1\": %2").arg(idKey, id.toString().left(40)));
        return std::nullopt;
    }
    return map;
}

void ServerListReport::skip(const QString& reason)
{
    skipped_.append(reason);
}

bool ServerListReport::send() const
{
    if (skipped_.isEmpty())
        return false;
    QString body = QStringLiteral("\nItems of the server list \"%1\" were skipped: %2\n%3\n")
                       .arg(listName_)
                       .arg(skipped_.size())
                       .arg(StoreErrorReport::environmentLines());
    // The count above is of every reason, but only the first quotedItems are quoted: 35 skips show
    // "35" and 20 reason lines.
    body += skipped_.mid(0, quotedItems).join(QLatin1Char('\n'));
    body += QStringLiteral("\n\nlast actions: %1\n").arg(takeLastActions().join(QStringLiteral(", ")));
    StoreErrorReport::save(QStringLiteral("Ledgerwick. Server list items skipped."), body);
    return true;
}

bool ServerListReport::isNumberText(const QVariant& value)
{
    bool ok = false;
    // The whole trimmed text must parse, so " 12.5 " passes and "12 kg" fails; a text that parses
    // to infinity or NaN is refused by the finite check.
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(number);
}

bool ServerListReport::isIntegerText(const QVariant& value)
{
    const QString text = value.toString().trimmed();
    // One leading sign is allowed. The size check is needed because all_of is true over no
    // characters, so "", "-" and "+" would otherwise pass; only ASCII digits count.
    const qsizetype start = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (text.size() == start)
        return false;
    return std::all_of(text.begin() + start, text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}
