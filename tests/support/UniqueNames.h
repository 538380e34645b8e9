#pragma once
// Names that no other test run holds at the same time.
#include <QString>
#include <QUuid>

namespace testsupport {

inline QString uniqueSemaphoreName(const QString& prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

} // namespace testsupport
