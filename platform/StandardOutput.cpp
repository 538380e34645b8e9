/*
 * Opens itself write-only and unbuffered, so writes reach writeData() without delay.
 */
#include "platform/StandardOutput.h"

namespace dalmet {

StandardOutput::StandardOutput(QObject* parent)
    : QIODevice(parent)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

} // namespace dalmet
