#pragma once
// The values the protocol layer reads from other parts of the application: the service
// address, the client identifier, the engine's current credentials, the application and system
// versions, the text escaping and entity decoding of the text utilities, and the default ids of
// text import. They are read through these small functions so the owners of those values can
// install theirs at start-up; until then the defaults below apply. Safe to read from any thread.
#include <QString>

#include <functional>

struct Credentials {
    QString login;
    QString password;
};

// The default ids sent with every text-import request; -1 when unset.
struct TextImportDefaults {
    qint64 place = -1;
    qint64 category = -1;
    qint64 source = -1;
    qint64 placeTo = -1;
};

struct ProtocolEnvironment {
    std::function<QString()> serverAddress;
    std::function<QString()> apiId;
    std::function<Credentials()> credentials;
    std::function<QString()> applicationVersion;
    std::function<QString()> systemName;
    std::function<QString()> systemVersion;
    // Escaping of texts that go into string lists, and decoding of entities in reply texts.
    std::function<QString(const QString&)> insertHTMLCodes;
    std::function<QString(const QString&)> replaceHTMLCodes;
    std::function<TextImportDefaults()> textImportDefaults;

    // A copy of the installed environment (the defaults until something is installed).
    static ProtocolEnvironment current();
    // Installs an environment; functions left empty keep their default.
    static void install(ProtocolEnvironment environment);
    static ProtocolEnvironment defaults();
};
