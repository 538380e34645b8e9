/*
 * Defines both log categories with info as the lowest default level.
 */
#include "platform/LogCategories.h"

namespace dalmet {
Q_LOGGING_CATEGORY(lcSerial, "dalmet.serial", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLink, "dalmet.link", QtInfoMsg)
} // namespace dalmet
