/*
 * Keeps the registered presenter in an atomic pointer so threads can read and set it without a
 * race; it is never deleted here.
 */
#include "platform/AlertPresenter.h"

#include <atomic>

namespace {
std::atomic<AlertPresenter*> registered{nullptr};
}

AlertPresenter* AlertPresenter::shared()
{
    return registered.load();
}

void AlertPresenter::setShared(AlertPresenter* presenter)
{
    registered.store(presenter);
}
