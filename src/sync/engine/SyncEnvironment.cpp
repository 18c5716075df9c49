/*
 * Fills the protocol layer's environment with callbacks rather than values. Each callback reads
 * its source again whenever a request asks, so a later address, credential or SMS setting change
 * reaches the next request without installing again.
 */
#include "sync/engine/SyncEnvironment.h"

#include "foundation/AllFunc.h"
#include "foundation/GlobalState.h"
#include "smsimport/core/SmsSynchronizationSettings.h"
#include "sync/engine/SyncCredentials.h"
#include "sync/protocol/ProtocolEnvironment.h"

void SyncEnvironment::install(const SyncCredentials& credentials)
{
    ProtocolEnvironment environment;
    // Captureless lambdas: they hold nothing that could outlive its source.
    environment.serverAddress = [] { return serverAddress(); };
    environment.apiId = [] { return apiId(); };
    // Captured by reference, so a later SyncCredentials::set is seen by the next request; this is
    // why the credentials must outlive every request.
    environment.credentials = [&credentials] { return credentials.get(); };
    environment.systemName = [] { return deviceSystemName(); };
    environment.systemVersion = [] { return deviceSystemVersion(); };
    environment.insertHTMLCodes = [](const QString& text) { return AllFunc::insertHTMLCodes(text); };
    environment.replaceHTMLCodes = [](const QString& text) { return AllFunc::replaceHTMLCodes(text); };
    environment.textImportDefaults = [] {
        const SmsSynchronizationSettings& settings = SmsSynchronizationSettings::shared();
        return TextImportDefaults{settings.place(), settings.category(), settings.source(), settings.placeTo()};
    };
    ProtocolEnvironment::install(std::move(environment));
}
