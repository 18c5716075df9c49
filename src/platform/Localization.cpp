/*
 * Loads each language's table from the resources on first use and caches it, with the current
 * language, under one mutex. text looks a key up in the current table; format and substitute fill
 * placeholders in order or by number; retranslated maps each line of older text back to its key
 * through either table and returns the current table's text.
 */
#include "platform/Localization.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <mutex>
#include <optional>

namespace {

std::mutex mutex;
QString current = QStringLiteral("ru");
QHash<QString, QHash<QString, QString>> tables;

// Callers hold mutex. A missing or unreadable resource is cached as an empty table, so it is not
// read again and every key shows as itself.
const QHash<QString, QString>& tableLocked(const QString& language)
{
    auto it = tables.find(language);
    if (it != tables.end())
        return *it;
    QHash<QString, QString> table;
    QFile file(QStringLiteral(":/localization/%1.json").arg(language));
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        for (auto entry = object.begin(); entry != object.end(); ++entry)
            table.insert(entry.key(), entry.value().toString());
    }
    return *tables.insert(language, table);
}

// The current table's text of the key whose text in `language` reads `line`.
std::optional<QString> lineInCurrentLanguageLocked(const QString& line, const QString& language)
{
    const QHash<QString, QString>& table = tableLocked(language);
    const QHash<QString, QString>& now = tableLocked(current);
    for (auto entry = table.begin(); entry != table.end(); ++entry) {
        const QString& text = entry.value();
        // An exact match wins; a key the current table lacks yields the key itself.
        if (text == line)
            return now.value(entry.key(), entry.key());
        if (!text.contains(QLatin1String("%1")))
            continue;
        // Only texts holding one "%1" are tried as patterns: "Paid %1 today" splits into "Paid "
        // and " today", matches "Paid 5 rubles today", and "5 rubles" goes into the current text
        // of that key.
        const QStringList around = text.split(QStringLiteral("%1"));
        if (around.size() != 2)
            continue;
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(around[0]) + QStringLiteral("(.+)") + QRegularExpression::escape(around[1])));
        if (const QRegularExpressionMatch match = pattern.match(line); match.hasMatch())
            return now.value(entry.key(), entry.key()).arg(match.captured(1));
    }
    return std::nullopt;
}

} // namespace

void Localization::setLanguage(const QString& language)
{
    std::lock_guard<std::mutex> hold(mutex);
    current = language == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("ru");
}

QString Localization::language()
{
    std::lock_guard<std::mutex> hold(mutex);
    return current;
}

QString Localization::text(const QString& key)
{
    std::lock_guard<std::mutex> hold(mutex);
    return tableLocked(current).value(key, key);
}

QLocale Localization::locale()
{
    // The tables' value for the key "ru_RU" names the locale; a table without it yields "ru_RU"
    // itself.
    return QLocale(text(QStringLiteral("ru_RU")));
}

QString Localization::format(const QString& key, const QStringList& arguments)
{
    return substitute(text(key), arguments);
}

QString Localization::substitute(const QString& pattern, const QStringList& arguments)
{
    // Matches %%, %@, %d, %i, %ld, %li, %f with an optional precision such as %.2f, and %1 to %9;
    // group 1 is the token after the %.
    static const QRegularExpression placeholder(QStringLiteral("%(%|@|l?[di]|(?:\\.\\d+)?f|[1-9])"));
    QString result;
    qsizetype last = 0;
    int next = 0;
    auto it = placeholder.globalMatch(pattern);
    while (it.hasNext()) {
        const auto match = it.next();
        result += pattern.mid(last, match.capturedStart() - last);
        const QString token = match.captured(1);
        last = match.capturedEnd();
        if (token == QLatin1String("%")) {
            result += QLatin1Char('%');
            continue;
        }
        const bool positional = token.size() == 1 && token[0].isDigit();
        // A numbered token picks its argument by number and leaves the running counter alone; the
        // others take the next one: "%2 of %@" with ["a", "b"] gives "b of a".
        const int index = positional ? token.toInt() - 1 : next++;
        // A placeholder with no argument for it stays as written.
        result += index < arguments.size() ? arguments[index] : match.captured(0);
    }
    result += pattern.mid(last);
    return result;
}

QString Localization::retranslated(const QString& text)
{
    std::lock_guard<std::mutex> hold(mutex);
    // The current language first: a line already in it stays.
    const QStringList languages{current, current == QLatin1String("ru") ? QStringLiteral("en") : QStringLiteral("ru")};
    QStringList lines = text.split(QLatin1Char('\n'));
    // Each line is translated on its own, by the first language whose table holds it.
    for (QString& line : lines) {
        for (const QString& language : languages) {
            if (const std::optional<QString> found = lineInCurrentLanguageLocked(line, language)) {
                line = *found;
                break;
            }
        }
    }
    return lines.join(QLatin1Char('\n'));
}
