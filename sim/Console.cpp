/*
 * Finds the handler for a typed line and returns its reply. applyCommand() first tries the
 * commands that need the typed letter case, then lowers the line and offers its words to the
 * PC-mode, loader and noisy-weight handlers in turn, where a null string means the command is not
 * theirs. What is left is matched here and set on the driver or its indicator. Setters answer
 * "ok", queries answer with their text, and errors begin with "?".
 */
#include "sim/Console.h"

#include "sim/AlteredValueConsole.h"
#include "sim/BootLoaderConsole.h"
#include "sim/NoisyWeight.h"
#include "sim/PcModeConsole.h"

#include <QStringList>

namespace kx480 {

namespace {
// Leaves *on alone when the word is no switch; the caller takes that as an unknown command.
bool parseSwitch(const QString& word, bool* on)
{
    if (word == QLatin1String("on") || word == QLatin1String("1") || word == QLatin1String("yes")) {
        *on = true;
        return true;
    }
    if (word == QLatin1String("off") || word == QLatin1String("0") || word == QLatin1String("no")) {
        *on = false;
        return true;
    }
    return false;
}
} // namespace

QString commandHelp()
{
    return QStringLiteral(
                "commands: weight <kg> | unit lb|kg|g|oz | mode continuous|demand | rate <frames/s>\n"
                "          drift on|off | hold on|off | motion on|off\n"
                "          silent on|off | garbage on|off | split on|off | short on|off | burst [frames]\n"
                "          fieldbus <status line>|auto|silent (the answer to ENQ)\n"
                "          faults (the PC-mode and loader faults that are on)\n")
        + noisyHelp() + QStringLiteral("\n") + pcModeHelp() + QStringLiteral("\n") + alteredValueHelp() + QStringLiteral("\n") + bootLoaderHelp()
        + QStringLiteral("\n          status | help | quit");
}

QString statusLine(PtyDriver& d)
{
    Indicator& ind = d.indicator();
    const auto& c = ind.counters();
    // arg() fills the lowest-numbered marker left, so the calls below follow the numbers, not the
    // places in the text: the baud rate is the eighth call though it is printed after the frame
    // rate. Only the last 20 keys are shown, with BEL spelled out to keep the line printable.
    return QStringLiteral("display \"%1\" %2 rate %3/s baud %8 frames %4 requests %5 pokes %6 keys \"%7\" enq %9")
        .arg(QString::fromLatin1(ind.displayFrame()))
        .arg(ind.streamMode() == StreamMode::Demand ? QStringLiteral("DEMAND") : QStringLiteral("CONTINUOUS"))
        .arg(d.frameRate())
        .arg(c.frames)
        .arg(c.requests)
        .arg(c.pokes)
        .arg(QString::fromLatin1(c.keys.right(20)).replace(QChar(0x07), QStringLiteral("<BEL>")))
        .arg(d.baud())
        .arg(c.enquiries);
}

namespace {
// "fieldbus" keeps the letter case of the line it sets.
QString fieldbusCommand(Indicator& ind, const QString& rest)
{
    const QString word = rest.trimmed();
    // Without an argument the command changes nothing and reports the present setting.
    if (word.isEmpty())
        return ind.fieldbusSilent() ? QStringLiteral("fieldbus silent")
                                    : QStringLiteral("fieldbus \"%1\"").arg(QString::fromLatin1(ind.fieldbusReply()));
    if (word.compare(QLatin1String("silent"), Qt::CaseInsensitive) == 0) {
        ind.setFieldbusSilent(true);
    } else if (word.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) {
        // Silence and the fixed line are separate settings, so both have to be reset here.
        ind.setFieldbusSilent(false);
        ind.setFieldbusLine({});
    } else {
        // Checked before anything is set, so a refused line leaves the old answer in place. The
        // upper bound is the last character toLatin1() can convert without loss.
        for (const QChar c : word)
            if (c.unicode() < 0x20 || c.unicode() > 0xff)
                return QStringLiteral("? fieldbus takes a line of printable single-byte characters");
        // A new line also ends an earlier "fieldbus silent", which would otherwise stay set beside
        // it.
        ind.setFieldbusSilent(false);
        ind.setFieldbusLine(word.toLatin1());
    }
    return QStringLiteral("ok");
}
} // namespace

QString applyCommand(PtyDriver& d, const QString& line)
{
    const QString trimmed = line.trimmed();
    // Taken from the trimmed line rather than the lowered words, because the argument keeps its
    // letter case and inner spacing. The 8 below is the length of "fieldbus".
    if (trimmed.section(QLatin1Char(' '), 0, 0).compare(QLatin1String("fieldbus"), Qt::CaseInsensitive) == 0)
        return fieldbusCommand(d.indicator(), trimmed.mid(8));
    // Has to come before the line is lowered, as the value is kept as typed. The test is isNull(),
    // since null alone means that the line is another command.
    if (const QString altered = applyAlteredValueCommand(d, trimmed); !altered.isNull())
        return altered;
    // From here on all words are lower case, so the comparisons below need no case handling. A
    // blank line gives an empty list and a null reply.
    const QStringList w = line.simplified().toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.isEmpty())
        return {};
    // The order decides who gets a word: once a handler replies, neither the later ones nor the
    // commands below see the line.
    if (const QString pc = applyPcModeCommand(d, w); !pc.isNull())
        return pc;
    if (const QString boot = applyBootLoaderCommand(d, w); !boot.isNull())
        return boot;
    if (const QString noisy = applyNoisyCommand(d, w); !noisy.isNull())
        return noisy;
    Indicator& ind = d.indicator();
    const QString& cmd = w[0];
    // Empty when there is no second word, so "weight" or "rate" alone fails the conversion and
    // gets its error text.
    const QString arg = w.value(1);
    bool on = false;
    bool ok = false;

    if (cmd == QLatin1String("weight")) {
        const double kg = arg.toDouble(&ok);
        if (!ok)
            return QStringLiteral("? weight needs a number of kg");
        ind.setWeightKg(kg);
    } else if (cmd == QLatin1String("unit")) {
        if (arg == QLatin1String("lb"))
            ind.setUnit(Unit::Lb);
        else if (arg == QLatin1String("kg"))
            ind.setUnit(Unit::Kg);
        else if (arg == QLatin1String("g"))
            ind.setUnit(Unit::G);
        else if (arg == QLatin1String("oz"))
            ind.setUnit(Unit::Oz);
        else
            return QStringLiteral("? unit is lb, kg, g or oz");
    } else if (cmd == QLatin1String("mode")) {
        // The first letter is enough: "mode c" and "mode cont" both choose continuous.
        if (arg.startsWith(QLatin1String("c")))
            ind.setStreamMode(StreamMode::Continuous);
        else if (arg.startsWith(QLatin1String("d")))
            ind.setStreamMode(StreamMode::Demand);
        else
            return QStringLiteral("? mode is continuous or demand");
    } else if (cmd == QLatin1String("rate")) {
        const double r = arg.toDouble(&ok);
        // Zero is refused along with negative rates, and 200 itself is still accepted.
        if (!ok || r <= 0 || r > 200)
            return QStringLiteral("? rate is 0.1 to 200 frames a second");
        d.setFrameRate(r);
    } else if (cmd == QLatin1String("burst")) {
        // Without a number the burst is 40 frames. Otherwise it is held within 1 to 1000: "burst
        // 5000" gives 1000, and 0 or a word that is no number gives 1.
        ind.faults().burstFrames = arg.isEmpty() ? 40 : qBound(1, arg.toInt(), 1000);
    } else if (cmd == QLatin1String("status")) {
        return statusLine(d);
    } else if (cmd == QLatin1String("faults")) {
        // What a script reads back to know that the faults it set are set.
        const QStringList on = pcFaultsOn(d.pcMode().faults) + loaderFaultsOn(d.bootLoader().faults);
        // Says "none" when nothing is set, so the reply has text after "faults" in either case.
        return QStringLiteral("faults ") + (on.isEmpty() ? QStringLiteral("none") : on.join(QStringLiteral(", ")));
    } else if (cmd == QLatin1String("help")) {
        return commandHelp();
    } else if (parseSwitch(arg, &on)) {
        // The argument is tested before the command word, so "drift" alone or "hold 5" ends in the
        // last branch as an unknown command. A new on/off setting belongs in this chain; one with
        // other arguments must be matched above it.
        if (cmd == QLatin1String("drift"))
            ind.setDrift(on);
        else if (cmd == QLatin1String("hold"))
            ind.setHold(on);
        else if (cmd == QLatin1String("motion"))
            ind.setMotion(on);
        else if (cmd == QLatin1String("silent"))
            ind.faults().silent = on;
        else if (cmd == QLatin1String("garbage"))
            ind.faults().garbage = on;
        else if (cmd == QLatin1String("split"))
            ind.faults().split = on;
        else if (cmd == QLatin1String("short"))
            ind.faults().shortFrames = on;
        else
            return QStringLiteral("? unknown command (help lists them)");
    } else {
        return QStringLiteral("? unknown command (help lists them)");
    }
    // Reached only by the branches that set something; "status", "faults" and "help" have returned
    // their own text by now.
    return QStringLiteral("ok");
}

} // namespace kx480
