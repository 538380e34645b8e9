/*
 * Turns console words into changes of the driver's PC-mode settings and into reply text.
 * applyPcModeCommand matches the first word, reads the second as its argument and writes straight
 * into the PcModeConfig the driver holds, or into the driver itself for the line rate and pacing.
 * A null reply means the words belong to some other command; a "? ..." reply means the command was
 * known but its argument was not. The fault names stand in the help text, in pcFaultsOn and in
 * applyPcModeCommand, and the three have to be kept alike by hand.
 */
#include "sim/PcModeConsole.h"

namespace kx480 {

QString pcModeHelp()
{
    return QStringLiteral(
        "          pc mode: records 8|10 | outputs 1|2 | set (the held records) | pace on|off | baud <n>\n"
        "          held (the held records alone, between \"held begin\" and \"held end\")\n"
        "          pc faults: pc-nak | upload-silent | ready-after | no-stx | split-records  (on|off)\n"
        "          line faults: slow-chunks | drop-end  (on|off)");
}

QStringList pcFaultsOn(const PcModeFaults& f)
{
    QStringList on;
    // Each name is the word applyPcModeCommand takes, so a listed fault can be switched off by
    // typing it with "off".
    const std::pair<bool, const char*> all[] = {
        {f.nakPcMode, "pc-nak"},        {f.silentUpload, "upload-silent"}, {f.readyAfterText, "ready-after"},
        {f.noStx, "no-stx"},            {f.splitRecords, "split-records"}, {f.slowChunks, "slow-chunks"},
        {f.dropEnd, "drop-end"},
    };
    for (const auto& [set, name] : all)
        if (set)
            on << QString::fromLatin1(name);
    return on;
}

QString applyPcModeCommand(PtyDriver& d, const QStringList& w)
{
    if (w.isEmpty())
        return {};
    PcModeConfig& pc = d.pcMode();
    const QString& cmd = w[0];
    // value() gives a null string when there is no second word, so a bare "records" ends in the
    // error reply instead of reading past the list.
    const QString arg = w.value(1);

    if (cmd == QLatin1String("set")) {
        QStringList lines;
        for (const QByteArray& l : pc.heldLines())
            lines << QString::fromLatin1(l);
        lines << QStringLiteral("pc mode entered %1, uploads %2 (acknowledged %3), downloads accepted %4, refused %5")
                     .arg(pc.pcModeEntries)
                     .arg(pc.uploadsSent)
                     .arg(pc.uploadsAcknowledged)
                     .arg(pc.downloadsAccepted)
                     .arg(pc.downloadsRefused);
        return lines.join(QLatin1Char('\n'));
    }
    if (cmd == QLatin1String("held")) {
        // For scripts: the records exactly as held, framed so that a reader
        // knows where they end.
        QStringList lines{QStringLiteral("held begin")};
        for (const QByteArray& l : pc.heldLines())
            lines << QString::fromLatin1(l);
        lines << QStringLiteral("held end");
        return lines.join(QLatin1Char('\n'));
    }
    if (cmd == QLatin1String("records")) {
        // Compared as text, so "08" is refused and toInt() below cannot fail.
        if (arg != QLatin1String("8") && arg != QLatin1String("10"))
            return QStringLiteral("? records is 8 or 10");
        pc.uploadRecords = arg.toInt();
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("outputs")) {
        if (arg != QLatin1String("1") && arg != QLatin1String("2"))
            return QStringLiteral("? outputs is 1 or 2");
        pc.secondOutput = arg == QLatin1String("2");
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("baud")) {
        bool ok = false;
        const int baud = arg.toInt(&ok);
        // ok is false for text that is no number or does not fit an int. The lower bound also
        // keeps out 0, which byteNs() would treat as an unpaced line.
        if (!ok || baud < 50 || baud > 4000000)
            return QStringLiteral("? baud is a line rate such as 9600");
        // Shows on the line only while pacing is on: at 9600, byteNs() gives 10 * 1000000000 /
        // 9600 = 1041666 ns a byte.
        d.setBaud(baud);
        return QStringLiteral("ok");
    }

    // Pacing belongs to the driver and has no bool here to point at, so flag stays null for it;
    // pace must be tested before flag is written through.
    bool* flag = nullptr;
    bool pace = false;
    if (cmd == QLatin1String("pc-nak"))
        flag = &pc.faults.nakPcMode;
    else if (cmd == QLatin1String("upload-silent"))
        flag = &pc.faults.silentUpload;
    else if (cmd == QLatin1String("ready-after"))
        flag = &pc.faults.readyAfterText;
    else if (cmd == QLatin1String("no-stx"))
        flag = &pc.faults.noStx;
    else if (cmd == QLatin1String("split-records"))
        flag = &pc.faults.splitRecords;
    else if (cmd == QLatin1String("slow-chunks"))
        flag = &pc.faults.slowChunks;
    else if (cmd == QLatin1String("drop-end"))
        flag = &pc.faults.dropEnd;
    else if (cmd == QLatin1String("pace"))
        pace = true;
    else
        return {};
    // The command word is settled by now, so an unknown word has already returned null, while a
    // known one without a valid argument gets an error, such as "? no-stx is on or off".
    bool on = false;
    if (arg == QLatin1String("on") || arg == QLatin1String("1") || arg == QLatin1String("yes"))
        on = true;
    else if (!(arg == QLatin1String("off") || arg == QLatin1String("0") || arg == QLatin1String("no")))
        return QStringLiteral("? %1 is on or off").arg(cmd);
    if (pace)
        d.setPaced(on);
    else
        *flag = on;
    return QStringLiteral("ok");
}

} // namespace kx480
