/*
 * Turns the text of a fleet list into indicators ready to run, or into one error and no
 * indicators. readFleetFile reads the file, hands its text to parseFleetList and puts the path in
 * front of an error from either step. The parser goes line by line and stops at the first fault.
 * Names, devices and line settings are checked here, so a bad list is refused before the first run
 * starts.
 */
#include "cli/FleetFile.h"

#include "cli/Arguments.h"
#include "platform/NetworkAddress.h"
#include "station/SettingsBackups.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace dalmet::cli {

namespace {

// A name becomes part of file names (an upload's file, a backup's).
bool usableName(const QString& name) { return isIndicatorName(name); }

} // namespace

FleetList parseFleetList(const QString& text)
{
    FleetList list;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Clears the indicators read so far, so a list with an error does not carry the good lines
    // before it.
    const auto fail = [&](int n, const QString& why) {
        list.indicators.clear();
        list.error = QStringLiteral("line %1: %2").arg(n).arg(why);
        return list;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const int n = i + 1;
        // Any white space separates words, so tabs work and the carriage return of a Windows line
        // end disappears.
        QStringList words = lines.at(i).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // A '#' starts a comment only at the start of a word: "silo-1 COM3 # hall" keeps two
        // words, while "COM3#2" stays one.
        for (int w = 0; w < words.size(); ++w)
            if (words.at(w).startsWith(QLatin1Char('#'))) {
                words = words.mid(0, w);
                break;
            }
        if (words.isEmpty())
            continue;
        FleetIndicator e;
        e.name = words.at(0);
        e.lineNumber = n;
        if (!usableName(e.name))
            return fail(n, QStringLiteral("the name \"%1\" may hold letters, digits, \"-\", \"_\" and \".\" only "
                                          "(64 at most, not starting with \"-\" or \".\")")
                               .arg(e.name));
        if (words.size() < 2)
            return fail(n, QStringLiteral("%1 has no device after its name").arg(e.name));
        e.device = words.at(1);
        // Catches a forgotten device: in "silo-1 --baud 9600" the second word is an option.
        if (e.device.startsWith(QLatin1Char('-')))
            return fail(n, QStringLiteral("%1 has no device after its name (\"%2\" is an option)").arg(e.name, e.device));
        if (isNetworkDevice(e.device)) {
            QString why;
            if (!parseNetworkAddress(e.device, &why))
                return fail(n, why);
        }
        e.lineOptions = words.mid(2);
        // The settings are parsed just to find faults. The run gets the words as written, and the
        // parsed values are dropped.
        LineOptions settings;
        if (const QString why = parseLineSettings(e.lineOptions, &settings); !why.isEmpty())
            return fail(n, why);
        // Names are compared without case, because Silo-1.dat and silo-1.dat are one file on some
        // file systems. Devices have to match exactly to count as the same.
        for (const FleetIndicator& before : list.indicators) {
            // Two runs on one line would fight over it; two files of one name would be one file.
            if (before.name.compare(e.name, Qt::CaseInsensitive) == 0)
                return fail(n, QStringLiteral("the name %1 is on line %2 already").arg(e.name).arg(before.lineNumber));
            if (before.device == e.device)
                return fail(n, QStringLiteral("the device %1 is on line %2 already (%3)")
                                   .arg(e.device)
                                   .arg(before.lineNumber)
                                   .arg(before.name));
        }
        list.indicators << e;
    }
    if (list.indicators.isEmpty())
        list.error = QStringLiteral("no indicators listed (one a line: a name and a device)");
    return list;
}

FleetList readFleetFile(const QString& path)
{
    FleetList list;
    const QFileInfo info(path);
    QFile f(path);
    if (!info.exists())
        list.error = QStringLiteral("The file does not exist.");
    else if (!info.isFile())
        list.error = QStringLiteral("not a file");
    else if (!f.open(QIODevice::ReadOnly))
        list.error = f.errorString();
    else
        list = parseFleetList(QString::fromUtf8(f.readAll()));
    if (!list.error.isEmpty())
        list.error = QStringLiteral("%1: %2").arg(path, list.error);
    return list;
}

} // namespace dalmet::cli
