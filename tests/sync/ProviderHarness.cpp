/*
 * Gives provider tests their service address. A `ServiceAddress` installs a protocol environment
 * that returns the given address and fixed test credentials, and it restores the defaults when
 * destroyed. `waitForDelegate` spins the test thread's event loop until the delegate heard of an
 * end or the time-out passes.
 */
#include "sync/ProviderHarness.h"

#include "support/EventLoop.h"
#include "sync/protocol/ProtocolEnvironment.h"

ServiceAddress::ServiceAddress(const QString& address)
{
    ProtocolEnvironment env;
    env.serverAddress = [address] { return address; };
    env.credentials = [] { return Credentials{QStringLiteral("anna@example.org"), QStringLiteral("secret")}; };
    ProtocolEnvironment::install(env);
}

ServiceAddress::~ServiceAddress()
{
    ProtocolEnvironment::install(ProtocolEnvironment::defaults());
}

bool waitForDelegate(const RecordingDelegate& delegate, int timeoutMs)
{
    return waitUntil([&] { return delegate.finished(); }, timeoutMs);
}
