/*
 * Keeps the semaphore's name for later calls and closes on destruction.
 */
#include "platform/NamedSemaphore.h"

namespace dalmet {

NamedSemaphore::NamedSemaphore(const QString& name)
    : name_(name)
{
}

NamedSemaphore::~NamedSemaphore() { close(); }

} // namespace dalmet
