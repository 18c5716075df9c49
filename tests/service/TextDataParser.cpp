// Deterministic reading of SMS texts and receipt codes.
#include "service/TextDataParser.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QVariantMap>
#include <cmath>

namespace {

// Shared by the SMS and receipt answers, e.g. "2024-03-05 14:30:00".
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Returns the type of the first entry whose word occurs in the text, in table order, and 0 when
// none does. Transfer is checked first, so "оплата перевод" gives 4, not 3. The caller must pass
// lower-case text.
int operationType(const QString& lower)
{
    static const struct {
        int type;
        QStringList words;
    } kWords[] = {
        {4, {"перевод", "transfer"}},
        {2, {"зачисл", "поступ", "income", "credited", "received"}},
        {3, {"покупка", "оплата", "списан", "purchase", "payment", "debited"}},
    };
    for (const auto& entry : kWords) {
        for (const QString& word : entry.words) {
            if (lower.contains(word))
                return entry.type;
        }
    }
    return 0;
}

// Any sign other than a USD or EUR one falls back to "RUB", including "руб", "р.", "₽" and "RUR".
QString currencyCode(const QString& sign)
{
    const QString lower = sign.toLower();
    if (lower == "usd" || lower == "$")
        return "USD";
    if (lower == "eur" || lower == "€")
        return "EUR";
    return "RUB";
}

qint64 toCents(QString amount)
{
    return std::llround(amount.replace(',', '.').toDouble() * 100.0);
}

QString boolText(bool value)
{
    return value ? "true" : "false";
}

} // namespace

ParsedText TextDataParser::parse(const QString& sent) const
{
    QString text = sent;
    // Undoes escaped apostrophes before the "QR:" prefix is checked.
    text.replace(QStringLiteral("\\'"), QStringLiteral("'"));
    // The prefix check is case-sensitive; mid(3) hands only the fiscal code on.
    if (text.startsWith(QStringLiteral("QR:")))
        return parseReceipt(text.mid(3));
    return parseSms(text);
}

ParsedText TextDataParser::parseSms(const QString& text) const
{
    const QString lower = text.toLower();
    // Checked before anything else: a text naming both a code and a purchase is answered as type 1
    // with no sum.
    static const QStringList kCodeWords = {"код", "code", "пароль", "password"};
    for (const QString& word : kCodeWords) {
        if (lower.contains(word))
            return {QVariantMap{{"type", "1"}}, std::nullopt};
    }
    static const QRegularExpression amountPattern(
        QStringLiteral("(\\d+(?:[.,]\\d{1,2})?)\\s?(RUB|RUR|руб|р\\.|₽|USD|\\$|EUR|€)"),
        QRegularExpression::CaseInsensitiveOption);
    const int type = operationType(lower);
    const QRegularExpressionMatch amount = amountPattern.match(text);
    // Both an operation word and an amount are needed; otherwise the answer is a null QVariant.
    if (type == 0 || !amount.hasMatch())
        return {};

    QVariantMap answer{{"type", QString::number(type)}, {"cur", currencyId(currencyCode(amount.captured(2)))}};
    const qint64 cents = toCents(amount.captured(1));
    // Expenses are negative: "Покупка 150,00 руб" gives type 3 with sum "-15000".
    answer.insert("sum", QString::number(type == 3 ? -cents : cents));

    // Accepts dd.mm.yyyy or dd.mm.yy, with an optional HH:MM. "05.03.24 14:30" becomes 2024-03-05
    // 14:30:00. Without a time, the empty captures read as 0, giving midnight.
    static const QRegularExpression datePattern(
        QStringLiteral("(\\d{2})\\.(\\d{2})\\.(\\d{4}|\\d{2})(?:\\s+(\\d{2}):(\\d{2}))?"));
    const QRegularExpressionMatch dateMatch = datePattern.match(text);
    QDateTime date;
    if (dateMatch.hasMatch()) {
        int year = dateMatch.captured(3).toInt();
        if (year < 100)
            year += 2000;
        date = QDateTime(QDate(year, dateMatch.captured(2).toInt(), dateMatch.captured(1).toInt()),
                         QTime(dateMatch.captured(4).toInt(), dateMatch.captured(5).toInt()));
    }
    // An impossible date such as 31.02.2024 makes an invalid QDateTime, so is_defaultdate becomes
    // "true" and no "date" key is added.
    answer.insert("is_defaultdate", boolText(!date.isValid()));
    if (date.isValid())
        answer.insert("date", date.toString(kDateFormat));

    qint64 place = defaults_.placeFrom;
    bool found = false;
    // Takes the first place in the order objects() returns that is not hidden, whose name has at
    // least two characters and that occurs in the text, ignoring case. Otherwise it keeps the
    // default place and reports is_autodetected "false".
    for (const StandinObject* candidate : data_.objects(user_.familyId, ObjectKind::Place)) {
        const QString name = candidate->fields.value("name");
        if (candidate->fields.value("is_hidden") != "t" && name.size() >= 2 &&
            text.contains(name, Qt::CaseInsensitive)) {
            place = candidate->id;
            found = true;
            break;
        }
    }
    answer.insert("is_autodetected", boolText(found));
    answer.insert("place_from_id", QString::number(place));
    // A transfer carries a target place instead of a category. Income takes the source default and
    // an expense takes the category default.
    if (type == 4)
        answer.insert("place_to_id", QString::number(defaults_.placeTo));
    else
        answer.insert("cat_id", QString::number(type == 2 ? defaults_.source : defaults_.category));
    return {answer, std::nullopt};
}

ParsedText TextDataParser::parseReceipt(const QString& code) const
{
    // Users without receipt rules get -12 before the code is even parsed.
    if (!user_.receiptRules)
        return {QVariantMap{{"type", "-12"}}, std::nullopt};
    const QUrlQuery query(code);
    // Tries the form with seconds, "20240305T143000", then the one without, "20240305T1430".
    QDateTime date = QDateTime::fromString(query.queryItemValue("t"), "yyyyMMdd'T'HHmmss");
    if (!date.isValid())
        date = QDateTime::fromString(query.queryItemValue("t"), "yyyyMMdd'T'HHmm");
    // The sum must be plain digits with at most two decimals, so "150,00" or "1e3" is answered
    // -10.
    static const QRegularExpression sumPattern(QStringLiteral("^\\d+(?:\\.\\d{1,2})?$"));
    const QString sum = query.queryItemValue("s");
    if (!date.isValid() || !sumPattern.match(sum).hasMatch())
        return {QVariantMap{{"type", "-10"}}, std::nullopt};

    const QString cents = QString::number(-toCents(sum));
    const QString currency = currencyId("RUB");
    const QString when = date.toString(kDateFormat);
    ParsedText parsed{QVariantMap{{"type", "3"},
                                  {"sum", cents},
                                  {"cur", currency},
                                  {"date", when},
                                  {"is_autodetected", "true"},
                                  {"is_defaultdate", "false"},
                                  {"place_from_id", QString::number(defaults_.placeFrom)},
                                  {"cat_id", QString::number(defaults_.category)}},
                      std::nullopt};
    // The record is made only when the default place exists, is a place and belongs to the user's
    // family. The answer is returned either way.
    const StandinObject* place = data_.object(defaults_.placeFrom);
    if (place && place->kind == ObjectKind::Place && place->familyId == user_.familyId) {
        FieldMap record{{"place_id", QString::number(place->id)},
                        {"sum", cents},
                        {"operation_date", when},
                        {"currency_id", currency},
                        {"operation_type", "3"},
                        {"comment", "Receipt"}};
        // budget_object_id is set only for a positive category; the -1 default leaves it out.
        if (defaults_.category > 0)
            record.insert("budget_object_id", QString::number(defaults_.category));
        parsed.receiptRecord = record;
    }
    return parsed;
}

QString TextDataParser::currencyId(const QString& code) const
{
    // A currency with the code is looked up first, ignoring case, then the family's default;
    // otherwise the first currency listed.
    const auto currencies = data_.objects(user_.familyId, ObjectKind::Currency);
    for (const StandinObject* currency : currencies) {
        if (currency->fields.value("code").compare(code, Qt::CaseInsensitive) == 0)
            return QString::number(currency->id);
    }
    for (const StandinObject* currency : currencies) {
        if (currency->fields.value("is_default") == "t")
            return QString::number(currency->id);
    }
    return currencies.empty() ? QStringLiteral("0") : QString::number(currencies.front()->id);
}
