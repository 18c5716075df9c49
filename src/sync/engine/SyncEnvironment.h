#pragma once
// Connects the protocol layer to the application: the service address and client identifier
// of the process-wide state, the engine's credentials, the text escaping of the text utilities
// and the text-import defaults of the SMS settings. Installed by the engine when it is created.
class SyncCredentials;

class SyncEnvironment {
public:
    // `credentials` must outlive every request built afterwards (the engine lives as long as
    // the process).
    static void install(const SyncCredentials& credentials);
};
