/*
 * Moves a parameter set between memory and an INI file. Both directions walk the catalogue in the
 * same section order, with the ticket grid slotted in before its section and the custom output
 * lines handled last. Reading carries on past a group that fails and reports the result as
 * incomplete. Writing first changes an INI copy in memory, loaded from the existing file, and only
 * a copy that accepted every value is saved to disk.
 */
#include "params/ParameterFile.h"

#include "params/CustomOutputLines.h"
#include "params/NumberText.h"
#include "params/ParameterCatalogue.h"
#include "params/ParameterLists.h"
#include "platform/IniFile.h"

#include <QFileInfo>
#include <exception>

namespace dalmet {

namespace {

const QString kTicketFormat = QStringLiteral("Ticket Format");

// Runs one group of reads; a failure abandons the rest of that group only.
template <typename F>
bool guarded(F&& f)
{
    // Fields the group set before the failure keep their new values, and the rest keep what the
    // set held already. Only exceptions derived from std::exception are stopped here.
    try {
        f();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void readParameter(const IniFile& ini, const params::Parameter& p, ParameterSet& s)
{
    using params::Stored;
    const QString section = p.sectionName();
    const QString key = p.keyName();
    const QString def = QLatin1String(p.readDefault);
    switch (p.stored) {
    case Stored::Index:
    case Stored::IndexAlways:
        // The default passes the same range check as a stored number. A list that depends on the
        // set is chosen by what s holds at this moment, so the row it depends on has to come
        // earlier in the catalogue.
        params::setIndex(s, p, lists::validIndex(p.items.of(s), ini.readInteger(section, key, def.toInt())));
        break;
    case Stored::Flag: params::setFlag(s, p, ini.readBool(section, key, def.toInt() != 0)); break;
    case Stored::Text: params::setText(s, p, ini.readString(section, key, def)); break;
    case Stored::ItemText: params::setIndex(s, p, lists::findText(p.items.of(s), ini.readString(section, key, def))); break;
    // Going through an integer normalises the text, so a stored 012 cannot survive as typed: the
    // set gets plain digits.
    case Stored::Number: params::setText(s, p, QString::number(ini.readInteger(section, key, def.toInt()))); break;
    }
}

// A value that cannot be written as it stands (nothing selected, a text that
// is not a number) leaves the file's own.
void writeParameter(IniFile& ini, const params::Parameter& p, const ParameterSet& s)
{
    using params::Stored;
    const QString section = p.sectionName();
    const QString key = p.keyName();
    switch (p.stored) {
    case Stored::Index:
        if (params::indexOf(s, p) >= 0)
            ini.writeInteger(section, key, params::indexOf(s, p));
        break;
    // Writes -1 as well, which validIndex turns into -1 again on the next read, so an empty
    // selection survives a save.
    case Stored::IndexAlways: ini.writeInteger(section, key, params::indexOf(s, p)); break;
    case Stored::Flag: ini.writeBool(section, key, params::flagOf(s, p)); break;
    case Stored::Text:
        if (!p.writable || p.writable(params::textOf(s, p)))
            ini.writeString(section, key, params::textOf(s, p));
        break;
    case Stored::ItemText: {
        const QStringList& items = p.items.of(s);
        const int index = params::indexOf(s, p);
        // The upper bound matters for lists that change with the set: an index kept from a longer
        // list would otherwise run past the end.
        if (index >= 0 && index < items.size())
            ini.writeString(section, key, items[index]);
        break;
    }
    case Stored::Number:
        ini.writeInteger(section, key, leadingInteger(params::textOf(s, p).trimmed()));
        break;
    }
}

void readTicketFormat(const IniFile& ini, ParameterSet& s)
{
    // A fresh set supplies the defaults, so a missing key does not pick up what s held before.
    // With no keys at all, Time reads as row 10, column 6, visible 1.
    const ParameterSet defaults;
    for (int i = 0; i < kTicketFieldCount; ++i) {
        const QString name = ticketFieldNames()[i];
        TicketField& f = s.Ticket[size_t(i)];
        const TicketField& d = defaults.Ticket[size_t(i)];
        f.row = ini.readInteger(kTicketFormat, name + QStringLiteral(" Row"), d.row);
        f.col = ini.readInteger(kTicketFormat, name + QStringLiteral(" Col"), d.col);
        f.visible = ini.readInteger(kTicketFormat, name + QStringLiteral(" Visible"), d.visible);
    }
}

void writeTicketFormat(IniFile& ini, const ParameterSet& s)
{
    for (int i = 0; i < kTicketFieldCount; ++i) {
        const QString name = ticketFieldNames()[i];
        const TicketField& f = s.Ticket[size_t(i)];
        // Reading keeps the number as found, and it is brought into range here: a 5 goes out as 1
        // for Time but as 0 for Count.
        ini.writeInteger(kTicketFormat, name + QStringLiteral(" Visible"), ticketVisibleToWrite(i, f.visible));
        ini.writeInteger(kTicketFormat, name + QStringLiteral(" Row"), f.row);
        ini.writeInteger(kTicketFormat, name + QStringLiteral(" Col"), f.col);
    }
}

// The catalogue's rows, section by section in file order; the ticket grid's
// section stands before [Ticket].
template <typename Row, typename Grid>
void inFileOrder(Row&& row, Grid&& grid)
{
    const auto& rows = params::catalogue();
    bool gridDone = false;
    size_t i = 0;
    while (i < rows.size()) {
        const char* section = rows[i].section;
        if (!gridDone && qstrcmp(section, "Ticket") == 0) {
            grid();
            gridDone = true;
        }
        // Finds the end of the run of rows sharing this section. A section's rows must be adjacent
        // in the catalogue, or the section would be split into several groups, each guarded
        // separately when read.
        size_t end = i;
        while (end < rows.size() && qstrcmp(rows[end].section, section) == 0)
            ++end;
        row(rows.data() + i, rows.data() + end);
        i = end;
    }
    // Without a [Ticket] section in the catalogue the grid still gets its turn, after all rows.
    if (!gridDone)
        grid();
}

} // namespace

ParameterReadResult readParameters(const IniFile& ini, ParameterSet& s)
{
    ParameterReadResult result;
    const auto group = [&](auto&& f) {
        if (!guarded(f))
            result.complete = false;
    };
    inFileOrder(
        [&](const params::Parameter* first, const params::Parameter* last) {
            // One guard per section: an exception at one key skips the later keys of that section,
            // while the following sections are still read.
            group([&] {
                for (const params::Parameter* p = first; p != last; ++p)
                    readParameter(ini, *p, s);
            });
        },
        [&] { group([&] { readTicketFormat(ini, s); }); });
    group([&] { customoutput::readCustomOutputs(ini, &s.TempCom1, &s.TempCom2); });
    return result;
}

ParameterReadResult readParameterFile(const QString& path, ParameterSet& set)
{
    IniFile ini(path);
    if (ini.loadFailed()) {
        // Nothing could be read: show the read defaults, say why.
        set = ParameterSet();
        ParameterReadResult r;
        r.complete = false;
        r.unreadable = true;
        r.error = ini.errorString();
        return r;
    }
    return readParameters(ini, set);
}

bool writeParameters(IniFile& ini, const ParameterSet& s)
{
    inFileOrder(
        [&](const params::Parameter* first, const params::Parameter* last) {
            for (const params::Parameter* p = first; p != last; ++p)
                writeParameter(ini, *p, s);
        },
        [&] { writeTicketFormat(ini, s); });
    customoutput::saveCustomOutputs(ini, s.TempCom1, s.TempCom2);
    // Refusals are asked for once at the end, so a refused value does not stop the later ones from
    // being written into the copy.
    return !ini.writeRefused();
}

ParameterWriteResult writeParameterFile(const QString& path, const ParameterSet& set)
{
    ParameterWriteResult result;
    const QFileInfo info(path);
    // A path that does not exist yet passes this test, so a new file can be created.
    if (info.exists() && (!info.isFile() || !info.isWritable())) {
        result.ok = false;
        result.error = info.isFile() ? QStringLiteral("The file is read-only.")
                                     : QStringLiteral("The name belongs to something that is not a file.");
        return result;
    }
    // Start from the file as it is on disk now, so that whatever it holds
    // besides our keys survives the save.
    IniFile ini(path);
    if (ini.loadFailed()) {
        result.ok = false;
        result.error = QStringLiteral("The existing file could not be read (%1), so it was not replaced.")
                           .arg(ini.errorString());
        return result;
    }
    // The INI copy is local, so leaving early drops its half-made changes and the file on disk
    // stays as it was.
    try {
        if (!writeParameters(ini, set)) {
            // Nothing reaches the disk: a value that cannot be stored must not
            // leave the file without it, or with a line break that moves every
            // later key into a section of its own.
            result.ok = false;
            result.error = ini.errorString();
            return result;
        }
    } catch (const std::exception& e) {
        result.ok = false;
        result.error = QString::fromLocal8Bit(e.what());
        return result;
    }
    if (!ini.save()) {
        result.ok = false;
        result.error = ini.errorString();
    }
    return result;
}

} // namespace dalmet
