#pragma once
// What a program was started with: the idiom (phone or tablet layout), the service address, the
// data and config locations, and a penniweave:// URL handed over by the desktop. Parsed from the
// command line and the environment before anything reads a setting, then applied to the process
// environment, so the settings store (which reads LEDGERWICK_SERVER) and every standard location
// (XDG_DATA_HOME, XDG_CONFIG_HOME) follow it without knowing about the command line.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

struct LaunchOptions {
    enum class Idiom { Tablet, Phone };

    // A desktop screen has the room of a tablet.
    Idiom idiom = Idiom::Tablet;
    QString serverAddress; // empty: the settings decide
    QString dataDir; // empty: the user's standard locations
    QString configDir;
    // The URL exactly as given (scheme and host keep their case): the URL handler compares text.
    QString url;
    bool helpRequested = false;

    struct Parsed;
    // `arguments` starts with the program name, as QCoreApplication::arguments() gives it.
    static Parsed parse(const QStringList& arguments, const QProcessEnvironment& environment);
    static QString helpText(const QString& program);

    // Exports the service address and the locations to the process environment (and creates the
    // directories); call before any setting or location is read.
    void apply() const;
};

struct LaunchOptions::Parsed {
    std::optional<LaunchOptions> options;
    QString error; // set when options is empty
};
