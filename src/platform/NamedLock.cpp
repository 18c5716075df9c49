/*
 * Maps section names to recursive mutexes that live until the process ends; each is created on its
 * first request, under a registry lock.
 */
#include "platform/NamedLock.h"

#include <map>
#include <memory>

std::recursive_mutex& NamedLock::mutex(const QString& name)
{
    static std::mutex registryMutex;
    static std::map<QString, std::unique_ptr<std::recursive_mutex>> registry;
    std::lock_guard<std::mutex> hold(registryMutex);
    auto& slot = registry[name];
    if (!slot)
        slot = std::make_unique<std::recursive_mutex>();
    return *slot;
}

NamedLock::Guard::Guard(const QString& name)
    : lock_(NamedLock::mutex(name))
{
}
