/*
 * Builds the two starting states of a parameter set: the read defaults, which stand in for absent
 * keys, and the factory values of a new set. Both come from the catalogue, with the ticket grid
 * filled in by loops of its own.
 */
#include "params/ParameterSet.h"

#include "params/CustomOutputLines.h"
#include "params/ParameterCatalogue.h"

namespace dalmet {

const QStringList& ticketFieldNames()
{
    static const QStringList names{"Time", "Date", "Gross", "Tare", "Net", "Count",
                                   "Accum", "Peak", "GR Acc", "NT Acc", "ID"};
    return names;
}

QString ticketChoiceText(int field, int visible)
{
    // Count and Accum have three choices, so a number other than 1 or 2 shows as NO. For the other
    // fields any nonzero number means YES.
    if (field == TicketCount || field == TicketAccum) {
        if (visible == 1)
            return QStringLiteral("PIECE");
        if (visible == 2)
            return field == TicketCount ? QStringLiteral("CNT GR") : QStringLiteral("CNT NT");
        return QStringLiteral("NO");
    }
    return visible != 0 ? QStringLiteral("YES") : QStringLiteral("NO");
}

int ticketVisibleToWrite(int field, int visible)
{
    if (field == TicketCount || field == TicketAccum)
        return visible == 1 || visible == 2 ? visible : 0;
    return visible != 0 ? 1 : 0;
}

namespace {

// The read defaults, worked out once from the catalogue.
ParameterSet readDefaults(ParameterSet s)
{
    // The ticket layout: all on line 10, columns 6, 8, ... 26; Count, Accum,
    // GR Acc and NT Acc not printed.
    for (int i = 0; i < kTicketFieldCount; ++i) {
        s.Ticket[size_t(i)].row = 10;
        s.Ticket[size_t(i)].col = 6 + 2 * i;
        s.Ticket[size_t(i)].visible = 1;
    }
    s.Ticket[TicketCount].visible = 0;
    s.Ticket[TicketAccum].visible = 0;
    s.Ticket[TicketGrAcc].visible = 0;
    s.Ticket[TicketNtAcc].visible = 0;
    for (const params::Parameter& p : params::catalogue())
        params::setFromStored(s, p, QLatin1String(p.readDefault));
    return s;
}

} // namespace

// Leaves out the defaults so that readDefaults has a set to start from. Using the default
// constructor there would re-enter the initialisation of its own static.
ParameterSet::ParameterSet(Blank) {}

ParameterSet::ParameterSet()
{
    static const ParameterSet defaults = readDefaults(ParameterSet(Blank{}));
    *this = defaults;
}

void applyFactoryDefaults(ParameterSet& s)
{
    // Copied before the reset below, because parameters without a factory value are taken back
    // from it.
    const ParameterSet kept = s;
    s = ParameterSet();
    for (const params::Parameter& p : params::catalogue()) {
        if (p.factory)
            params::setFromStored(s, p, QLatin1String(p.factory));
        else
            params::copyValue(s, kept, p);
    }

    // Rows run 10, 12, ... 30 in column 8, and only the first five fields, Time to Net, are
    // printed.
    for (int i = 0; i < kTicketFieldCount; ++i) {
        TicketField& f = s.Ticket[size_t(i)];
        f.row = 10 + 2 * i;
        f.col = 8;
        f.visible = i < 5 ? 1 : 0;
    }

    s.TempCom1 = customoutput::makerTemplateLines();
    s.TempCom2 = customoutput::makerTemplateLines();
}

ParameterSet factoryDefaults()
{
    // Starts from the read defaults, so parameters without a factory value end up with those.
    ParameterSet s;
    applyFactoryDefaults(s);
    return s;
}

} // namespace dalmet
