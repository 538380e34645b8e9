#pragma once
// The print preview: a sample ticket with a sample value in every printed
// field, at its ticket line and character column.
#include "params/ParameterSet.h"

#include <QList>
#include <QPoint>
#include <QStringList>

#include <array>

namespace dalmet::ticket {

struct SampleTicket {
    // lines[n] holds the characters of ticket line n (blanks where nothing
    // is printed); trailing blanks are dropped.
    QStringList lines;
    // Character cells (column, line) that two printed fields both claim; the
    // field later in the field order wins the cell.
    QList<QPoint> overlaps;
};

// Fields as a save writes them (visible 0 is not printed).
SampleTicket buildSampleTicket(const std::array<TicketField, kTicketFieldCount>& fields);

} // namespace dalmet::ticket
