/*
 * Lays the sample values out on a character grid that grows as fields need it. Fields are written
 * in tag order, and a parallel grid of tags remembers who wrote each cell, so a later field can be
 * seen to land on an earlier one.
 */
#include "ticket/SampleTicket.h"

#include "ticket/TicketFields.h"
#include "ticket/TicketMetrics.h"

#include <algorithm>
#include <vector>

namespace dalmet::ticket {

SampleTicket buildSampleTicket(const std::array<TicketField, kTicketFieldCount>& fields)
{
    SampleTicket ticket;
    // Which field wrote each cell, to find the cells two fields claim.
    std::vector<std::vector<int>> owner;
    for (int tag = kFirstTag; tag <= kLastTag; ++tag) {
        const TicketField& f = fields[size_t(tag - 1)];
        const QString value = previewValue(tag, f.visible);
        if (value.isEmpty())
            continue;
        const int row = std::clamp(f.row, 0, kMaxCoordinate);
        const int col = std::clamp(f.col, 0, kMaxCoordinate);
        // Both grids grow together, so one row index serves both.
        while (ticket.lines.size() <= row) {
            ticket.lines.append(QString());
            owner.emplace_back();
        }
        QString& line = ticket.lines[row];
        std::vector<int>& who = owner[size_t(row)];
        const qsizetype end = col + value.size();
        if (line.size() < end) {
            line = line.leftJustified(end, QLatin1Char(' '));
            who.resize(size_t(end), 0);
        }
        for (qsizetype i = 0; i < value.size(); ++i) {
            const qsizetype at = col + i;
            if (value[i] == QLatin1Char(' '))
                continue; // a blank of a value does not cover what is there
            // Tags start at 1, so 0 marks a free cell. A cell claimed by three fields is listed
            // twice.
            if (who[size_t(at)] != 0)
                ticket.overlaps.append(QPoint(int(at), row));
            line[at] = value[i];
            who[size_t(at)] = tag;
        }
    }
    // Runs last, since trimming earlier would leave a line shorter than its owner row.
    for (QString& line : ticket.lines) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    }
    return ticket;
}

} // namespace dalmet::ticket
