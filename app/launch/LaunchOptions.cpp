/*
 * Turns the command line and the environment into a LaunchOptions value, reporting the first
 * problem as text instead of exiting, and exports the chosen locations to the process environment.
 * parse walks the arguments once and then validates the server address from whichever source
 * supplied it. apply is separate, so a caller can print help or errors before anything changes.
 */
#include "launch/LaunchOptions.h"

#include "platform/PrivateDirectory.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace {
constexpr auto urlScheme = "penniweave";

bool isServiceAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    // StrictMode and the host check reject text such as "http:foo" or "localhost:8080".
    return url.isValid() && (url.scheme() == "https" || url.scheme() == "http") && !url.host().isEmpty();
}

// The scheme is compared without case, as the desktop does when it routes the URL to us.
bool isOurUrl(const QString& text)
{
    // The colon check keeps a bare scheme name with no colon from counting as a URL.
    return text.section(':', 0, 0).compare(QLatin1String(urlScheme), Qt::CaseInsensitive) == 0 && text.contains(':');
}
} // namespace

LaunchOptions::Parsed LaunchOptions::parse(const QStringList& arguments, const QProcessEnvironment& environment)
{
    LaunchOptions options;
    options.serverAddress = environment.value(QStringLiteral("LEDGERWICK_SERVER"));
    // Names the source blamed if the address fails validation; it switches to the option when
    // --server overrides the environment.
    QString serverSource = QStringLiteral("LEDGERWICK_SERVER");
    bool idiomChosen = false;

    // Starting at 1 skips the program name.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Advances i past the consumed value so it is not parsed as an argument itself; returns
        // false when the option is the last argument.
        auto value = [&](QString* target) {
            if (i + 1 >= arguments.size())
                return false;
            *target = arguments.at(++i);
            return true;
        };
        if (argument == "--phone" || argument == "--tablet") {
            const Idiom idiom = argument == "--phone" ? Idiom::Phone : Idiom::Tablet;
            // Repeating the same idiom is allowed; only a contradiction fails.
            if (idiomChosen && idiom != options.idiom)
                return {std::nullopt, QStringLiteral("--phone and --tablet exclude each other")};
            options.idiom = idiom;
            idiomChosen = true;
        } else if (argument == "--server" || argument == "--data-dir" || argument == "--config-dir") {
            QString* target = argument == "--server" ? &options.serverAddress
                : argument == "--data-dir"           ? &options.dataDir
                                                     : &options.configDir;
            if (!value(target) || target->isEmpty())
                return {std::nullopt, argument + QStringLiteral(" needs a value")};
            if (argument == "--server")
                serverSource = argument;
        } else if (argument == "--help" || argument == "-h") {
            options.helpRequested = true;
        } else if (isOurUrl(argument) && options.url.isEmpty()) {
            options.url = argument;
        } else {
            return {std::nullopt, QStringLiteral("unexpected argument: ") + argument};
        }
    }
    // Validated after the loop so an address from the environment is checked too, and --help does
    // not hide a bad one.
    if (!options.serverAddress.isEmpty() && !isServiceAddress(options.serverAddress))
        return {std::nullopt,
                serverSource + QStringLiteral(" needs an http or https address, not ") + options.serverAddress};
    return {options, {}};
}

QString LaunchOptions::helpText(const QString& program)
{
    return QStringLiteral("Usage: %1 [options] [penniweave://...]\n"
                          "  --phone            phone layout\n"
                          "  --tablet           tablet layout (the default)\n"
                          "  --server URL       service address (also LEDGERWICK_SERVER)\n"
                          "  --data-dir DIR     keep the store and other data in DIR\n"
                          "  --config-dir DIR   keep settings in DIR\n")
        .arg(program);
}

void LaunchOptions::apply() const
{
    if (!serverAddress.isEmpty())
        qputenv("LEDGERWICK_SERVER", serverAddress.toUtf8());
    const std::pair<const char*, QString> locations[] = {{"XDG_DATA_HOME", dataDir}, {"XDG_CONFIG_HOME", configDir}};
    for (const auto& [variable, dir] : locations) {
        if (dir.isEmpty())
            continue;
        // Exported as absolute paths, since the XDG base directory spec treats relative values as
        // invalid.
        const QString absolute = QDir(dir).absolutePath();
        PrivateDirectory::make(absolute);
        qputenv(variable, QFile::encodeName(absolute));
    }
}
