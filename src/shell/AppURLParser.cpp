#include "shell/AppURLParser.h"

#include "shell/MainScreenEntries.h"
#include "sync/protocol/records/LeadingInteger.h"

#include <QUrlQuery>

#include <algorithm>

namespace {

const QString openKey = QStringLiteral("penniweave://localhost/open");
const QString settingsKey = QStringLiteral("penniweave://localhost/settings");

// The raw text's "scheme://host/path" and its query, without QUrl (which would lower-case the
// scheme and host the comparison must see as they are).
struct RawURL {
    QString key;
    QString query;
};

RawURL split(const QString& text)
{
    // With no "://", or with it at position 0, the key is empty and matches neither known key.
    const qsizetype schemeEnd = text.indexOf(QLatin1String("://"));
    if (schemeEnd <= 0)
        return {};
    const qsizetype afterScheme = schemeEnd + 3;
    qsizetype fragment = text.indexOf(QLatin1Char('#'), afterScheme);
    if (fragment < 0)
        fragment = text.size();
    qsizetype queryStart = text.indexOf(QLatin1Char('?'), afterScheme);
    if (queryStart < 0 || queryStart > fragment)
        queryStart = fragment;
    qsizetype pathStart = text.indexOf(QLatin1Char('/'), afterScheme);
    if (pathStart < 0 || pathStart > queryStart)
        pathStart = queryStart;
    QString host = text.mid(afterScheme, pathStart - afterScheme);
    // Everything up to the last '@' and a trailing ":port" are dropped, so "u@localhost:8080"
    // still compares as localhost. A host ending in ']', such as "[::1]", keeps its colons.
    host = host.mid(host.lastIndexOf(QLatin1Char('@')) + 1);
    if (const qsizetype port = host.lastIndexOf(QLatin1Char(':')); port >= 0 && !host.endsWith(QLatin1Char(']')))
        host.truncate(port);
    const QString path = text.mid(pathStart, queryStart - pathStart);
    const QString query = queryStart < fragment ? text.mid(queryStart + 1, fragment - queryStart - 1) : QString();
    return {text.left(schemeEnd) + QLatin1String("://") + host + path, query};
}

// Whether the first "amount" item of the query has a value part: "amount" alone names no amount,
// and such a link does nothing, as one without the item.
bool carriesAmount(const QString& query)
{
    // Only the first "amount" item decides. For example, "amount&amount=5" gives false, while
    // "amount=&x=1" gives true with an empty amount.
    for (const QStringView item : QStringView(query).split(QLatin1Char('&'))) {
        if (item.startsWith(QLatin1String("amount=")))
            return true;
        if (item == QLatin1String("amount"))
            return false;
    }
    return false;
}

// At most the limit's worth of the text, never half of a character that takes two UTF-16 units.
QString wholeCharacters(const QString& text)
{
    // For example, in a 65-unit text whose 64th unit is a high surrogate, end goes from 64 to 63,
    // so 63 units are kept.
    qsizetype end = std::min(text.size(), qsizetype(AppURLParser::amountLimit));
    if (end < text.size() && end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

} // namespace

AppURLParser& AppURLParser::sharedParser()
{
    static AppURLParser parser;
    return parser;
}

qint64 AppURLParser::templateIndex(const QString& value)
{
    // Any value from leadingInteger outside 0 to templateCount − 1 becomes -1.
    const qint64 index = leadingInteger(value);
    return index >= 0 && index < templateCount ? index : -1;
}

bool AppURLParser::parseURL(const QString& url)
{
    action_ = Action::none;
    amountString_.clear();
    const RawURL raw = split(url);
    const QUrlQuery query(raw.query);
    bool recognised = true;
    if (raw.key == openKey) {
        if (carriesAmount(raw.query)) {
            // QUrlQuery returns the first "amount" item, the same one carriesAmount checked. It is
            // decoded fully and only then cut to amountLimit units.
            amountString_ = wholeCharacters(query.queryItemValue(QStringLiteral("amount"), QUrl::FullyDecoded));
            action_ = Action::openExpenseEntry;
        }
    } else if (raw.key == settingsKey) {
        const QString name = QStringLiteral("fastOperationToOpen");
        const QString value = query.queryItemValue(name, QUrl::FullyDecoded);
        // An empty or missing value gives -1, and the settings action is set even then.
        fastOperationToOpen_ = value.isEmpty() ? -1 : templateIndex(value);
        action_ = Action::openTemplateSettings;
    } else {
        recognised = false;
    }
    // While no main screen has loaded, the action stays pending.
    if (rootTabBarControllerViewDidLoad_ || halfSplitControllerViewDidLoad_)
        execute();
    return recognised;
}

void AppURLParser::onRootTabBarControllerViewDidLoad()
{
    rootTabBarControllerViewDidLoad_ = true;
    execute();
}

void AppURLParser::onHalfSplitControllerViewDidLoad()
{
    halfSplitControllerViewDidLoad_ = true;
    execute();
}

void AppURLParser::clearAppearanceFlags()
{
    // A pending action is kept and waits for the next view-did-load call.
    rootTabBarControllerViewDidLoad_ = false;
    halfSplitControllerViewDidLoad_ = false;
}

void AppURLParser::execute()
{
    if (action_ == Action::none || !target_)
        return;
    // The action is cleared before the target is called, so a re-entrant execute during that call
    // finds nothing pending.
    const Action pending = action_;
    action_ = Action::none;
    if (pending == Action::openExpenseEntry)
        target_->showFinancesFromWidgetWithAmount(amountString_);
    else
        target_->showSettingsFromWidget(fastOperationToOpen_);
}
