/*
 * Holds one process-wide environment behind a mutex: install fills any empty function from the
 * defaults and stores the result under the lock, and current returns a copy under the same lock.
 * The functions in that copy run after the lock is released, so an installed function may itself
 * call current without blocking.
 */
#include "sync/protocol/ProtocolEnvironment.h"

#include "sync/protocol/xml/XmlEscaping.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <mutex>

namespace {

std::mutex& environmentMutex()
{
    static std::mutex mutex;
    return mutex;
}

ProtocolEnvironment& installed()
{
    // Built from the defaults on first use, so a read before any install sees them; a
    // function-local static is initialized once even under concurrent first calls.
    static ProtocolEnvironment environment = ProtocolEnvironment::defaults();
    return environment;
}

template <typename F> void keepDefault(F& slot, const F& fallback)
{
    // An empty std::function tests false, so only unset slots take the fallback.
    if (!slot)
        slot = fallback;
}

} // namespace

ProtocolEnvironment ProtocolEnvironment::defaults()
{
    ProtocolEnvironment env;
    // An empty address gives an empty QUrl, which DataProvider::startConnection refuses as a bad
    // server address.
    env.serverAddress = [] { return QString(); };
    env.apiId = [] { return QStringLiteral("vqm_cli"); };
    env.credentials = [] { return Credentials{}; };
    env.applicationVersion = [] { return QCoreApplication::applicationVersion(); };
    env.systemName = [] { return QSysInfo::productType(); };
    env.systemVersion = [] { return QSysInfo::productVersion(); };
    // Until the text utilities are installed, texts are made XML-safe; replies are taken as the
    // XML parser decoded them.
    env.insertHTMLCodes = [](const QString& text) { return xmlEscaped(text); };
    env.replaceHTMLCodes = [](const QString& text) { return text; };
    env.textImportDefaults = [] { return TextImportDefaults{}; };
    return env;
}

ProtocolEnvironment ProtocolEnvironment::current()
{
    std::lock_guard lock(environmentMutex());
    return installed();
}

void ProtocolEnvironment::install(ProtocolEnvironment environment)
{
    // The fallbacks are filled in before the lock is taken, leaving one move inside the critical
    // section.
    const ProtocolEnvironment fallback = defaults();
    keepDefault(environment.serverAddress, fallback.serverAddress);
    keepDefault(environment.apiId, fallback.apiId);
    keepDefault(environment.credentials, fallback.credentials);
    keepDefault(environment.applicationVersion, fallback.applicationVersion);
    keepDefault(environment.systemName, fallback.systemName);
    keepDefault(environment.systemVersion, fallback.systemVersion);
    keepDefault(environment.insertHTMLCodes, fallback.insertHTMLCodes);
    keepDefault(environment.replaceHTMLCodes, fallback.replaceHTMLCodes);
    keepDefault(environment.textImportDefaults, fallback.textImportDefaults);
    std::lock_guard lock(environmentMutex());
    installed() = std::move(environment);
}
