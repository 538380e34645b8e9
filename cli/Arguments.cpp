#include "cli/Arguments.h"

#include "link/PortSettings.h"

#include <QHash>

namespace dalmet::cli {

namespace {

const QStringList kCommands{QStringLiteral("weight"), QStringLiteral("monitor"), QStringLiteral("key"),
                            QStringLiteral("tare"),   QStringLiteral("upload"),  QStringLiteral("download"),
                            QStringLiteral("update"), QStringLiteral("diff"),  QStringLiteral("restore"),
                            QStringLiteral("backups")};

// Arguments each command takes after its word.
int argumentCount(const QString& command)
{
    if (command == QLatin1String("weight") || command == QLatin1String("monitor")
        || command == QLatin1String("backups"))
        return 0;
    if (command == QLatin1String("diff"))
        return 2;
    return 1;
}

bool takesValue(const QString& option)
{
    static const QStringList withValue{QStringLiteral("--device"), QStringLiteral("--baud"),
                                       QStringLiteral("--parity"), QStringLiteral("--mode"),
                                       QStringLiteral("--count"),  QStringLiteral("--seconds")};
    return withValue.contains(option);
}

QString applyOption(CliOptions& o, const QString& name, const QString& value)
{
    if (name == QLatin1String("--device")) {
        if (value.isEmpty())
            return QStringLiteral("--device needs a device path");
        o.line.device = value;
    } else if (name == QLatin1String("--baud")) {
        bool ok = false;
        const int baud = value.toInt(&ok);
        if (!ok || !acceptedBaudRates().contains(baud))
            return QStringLiteral("--baud %1: not a baud rate of the indicator (2400, 4800, 9600, 19200, 38400, "
                                  "57600, 115200)")
                .arg(value);
        o.line.baud = baud;
    } else if (name == QLatin1String("--parity")) {
        const QString v = value.toLower();
        if (v == QLatin1String("none"))
            o.line.parity = CliParity::None;
        else if (v == QLatin1String("even"))
            o.line.parity = CliParity::Even;
        else if (v == QLatin1String("odd"))
            o.line.parity = CliParity::Odd;
        else
            return QStringLiteral("--parity %1: use none, even or odd").arg(value);
    } else if (name == QLatin1String("--mode")) {
        const QString v = value.toLower();
        if (v == QLatin1String("continuous"))
            o.line.mode = CliMode::Continuous;
        else if (v == QLatin1String("demand"))
            o.line.mode = CliMode::Demand;
        else
            return QStringLiteral("--mode %1: use continuous or demand").arg(value);
    } else if (name == QLatin1String("--count")) {
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        if (!ok || n < 1)
            return QStringLiteral("--count %1: give a whole number of frames, 1 or more").arg(value);
        o.count = n;
    } else if (name == QLatin1String("--seconds")) {
        bool ok = false;
        const double s = value.toDouble(&ok);
        if (!ok || !(s > 0) || s > 1e9)
            return QStringLiteral("--seconds %1: give a number of seconds above 0").arg(value);
        o.seconds = s;
    }
    return QString();
}

} // namespace

const QList<int>& acceptedBaudRates()
{
    static const QList<int> rates = [] {
        QList<int> r;
        for (const QString& item : baudItems())
            r << item.toInt();
        return r;
    }();
    return rates;
}

ParsedArguments parseArguments(const QStringList& args)
{
    ParsedArguments p;
    CliOptions& o = p.options;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const bool inDiff = o.command == QLatin1String("diff");
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            p.help = true;
            continue;
        }
        if (a == QLatin1String("--version")) {
            p.version = true;
            continue;
        }
        if (a == QLatin1String("--json")) {
            o.json = true;
            continue;
        }
        if (a == QLatin1String("--dry-run") || a == QLatin1String("--no-backup") || a == QLatin1String("--no-verify")) {
            (a == QLatin1String("--dry-run") ? o.dryRun : a == QLatin1String("--no-backup") ? o.noBackup : o.noVerify) =
                true;
            continue;
        }
        if (a == QLatin1String("--csv") || a == QLatin1String("--stats")) {
            (a == QLatin1String("--csv") ? o.csv : o.stats) = true;
            continue;
        }
        // In diff, "--device" stands for a side: the indicator. The device
        // may follow it ("--device /dev/ttyUSB0", "--device=PATH"); once both
        // sides are given, "--device PATH" is the line option again.
        if (inDiff && (a == QLatin1String("--device") || a.startsWith(QLatin1String("--device=")))) {
            const bool valueFollows = a == QLatin1String("--device") && i + 1 < args.size()
                                      && !args.at(i + 1).startsWith(QLatin1String("--"));
            if (o.args.size() >= 2 && !(valueFollows || a.startsWith(QLatin1String("--device=")))) {
                p.error = QStringLiteral("diff compares two sides; \"%1\" is a third").arg(a);
                return p;
            }
            QString device;
            if (a.startsWith(QLatin1String("--device=")))
                device = a.mid(9);
            else if (valueFollows && (o.args.size() >= 2 || args.at(i + 1).startsWith(QLatin1String("/dev/"))))
                device = args.at(++i);
            if (o.args.size() < 2) {
                o.diffSideIsDevice[o.args.size()] = true;
                o.args << QStringLiteral("--device");
            }
            if (!device.isNull()) {
                const QString e = applyOption(o, QStringLiteral("--device"), device);
                if (!e.isEmpty()) {
                    p.error = e;
                    return p;
                }
            }
            continue;
        }
        if (a.startsWith(QLatin1String("--"))) {
            QString name = a;
            QString value;
            const int eq = a.indexOf(QLatin1Char('='));
            if (eq > 0) {
                name = a.left(eq);
                value = a.mid(eq + 1);
            }
            if (!takesValue(name)) {
                p.error = QStringLiteral("unknown option %1").arg(a);
                return p;
            }
            if (eq < 0) {
                if (i + 1 >= args.size()) {
                    p.error = QStringLiteral("%1 needs a value").arg(name);
                    return p;
                }
                value = args.at(++i);
            }
            const QString e = applyOption(o, name, value);
            if (!e.isEmpty()) {
                p.error = e;
                return p;
            }
            continue;
        }
        if (o.command.isEmpty()) {
            if (!kCommands.contains(a)) {
                p.error = QStringLiteral("unknown command \"%1\" (try --help)").arg(a);
                return p;
            }
            o.command = a;
            continue;
        }
        o.args << a;
    }
    if (p.help || p.version)
        return p;
    if (o.command.isEmpty()) {
        p.error = QStringLiteral("no command given (try --help)");
        return p;
    }
    const int wanted = argumentCount(o.command);
    // restore sends the newest backup unless one is named.
    const bool optionalArgument = o.command == QLatin1String("restore") && o.args.isEmpty();
    if (o.args.size() != wanted && !optionalArgument) {
        static const QHash<QString, QString> forms{
            {QStringLiteral("key"), QStringLiteral("key ZERO|TARE|NET|UNITS|PRINT|MENU|ENTER")},
            {QStringLiteral("tare"), QStringLiteral("tare WEIGHT")},
            {QStringLiteral("upload"), QStringLiteral("upload FILE")},
            {QStringLiteral("download"), QStringLiteral("download [--dry-run] [--no-backup] [--no-verify] FILE")},
            {QStringLiteral("restore"), QStringLiteral("restore [--dry-run] [--no-backup] [--no-verify] [BACKUP]")},
            {QStringLiteral("backups"), QStringLiteral("backups")},
            {QStringLiteral("update"), QStringLiteral("update FILE.hex")},
            {QStringLiteral("diff"), QStringLiteral("diff A B (each a parameter file or --device)")},
            {QStringLiteral("weight"), QStringLiteral("weight")},
            {QStringLiteral("monitor"), QStringLiteral("monitor [--count N] [--seconds S] [--csv] [--stats]")}};
        p.error = QStringLiteral("%1 takes %2; usage: dalmet-cli [options] %3")
                      .arg(o.command,
                           wanted == 0   ? QStringLiteral("no arguments")
                           : wanted == 1 ? QStringLiteral("one argument")
                                         : QStringLiteral("two arguments"),
                           forms.value(o.command));
        return p;
    }
    if ((o.count || o.seconds) && o.command != QLatin1String("monitor")) {
        p.error = QStringLiteral("--count and --seconds go with monitor only");
        return p;
    }
    if ((o.dryRun || o.noBackup || o.noVerify) && o.command != QLatin1String("download")
        && o.command != QLatin1String("restore")) {
        p.error = QStringLiteral("--dry-run, --no-backup and --no-verify go with download and restore only");
        return p;
    }
    if ((o.csv || o.stats) && o.command != QLatin1String("monitor")) {
        p.error = QStringLiteral("--csv and --stats go with monitor only");
        return p;
    }
    if (o.csv && o.json) {
        p.error = QStringLiteral("--csv and --json are two formats; give one");
        return p;
    }
    return p;
}

QString usageText()
{
    return QStringLiteral(
        "Usage: dalmet-cli [options] COMMAND [arguments]\n"
        "\n"
        "Commands:\n"
        "  weight                 one reading of the indicator's display\n"
        "  monitor                a line per display frame (--count N, --seconds S)\n"
        "                         --csv: CSV rows under a header; --stats: the figures at the end\n"
        "  key NAME               press a front-panel key: ZERO, TARE, NET, UNITS, PRINT, MENU, ENTER\n"
        "  tare WEIGHT            send a typed tare\n"
        "  upload FILE            store the indicator's parameter set in FILE (an old FILE is kept as .bak)\n"
        "  download FILE          send the parameter file FILE to the indicator, safely: print what changes,\n"
        "                         keep the indicator's settings in Backups/, send, read back and verify\n"
        "                         (--dry-run: only print the changes; --no-backup, --no-verify)\n"
        "  restore [BACKUP]       send the newest backup (or the one named) the same way\n"
        "  backups                list the backups, newest first\n"
        "  update FILE.hex        reload the indicator's firmware through its bootstrap loader\n"
        "  diff A B               compare two parameter sets; A and B are files or --device\n"
        "\n"
        "Line options (unset ones come from Port.Ini in the program folder):\n"
        "  --device PATH          the serial device, e.g. /dev/ttyUSB0\n"
        "  --baud N               2400, 4800, 9600, 19200, 38400, 57600 or 115200\n"
        "  --parity P             none, even or odd\n"
        "  --mode M               continuous or demand\n"
        "\n"
        "Output:\n"
        "  --json                 JSON instead of text (monitor: one object per line)\n"
        "  -h, --help             this text\n"
        "  --version              the program's version\n"
        "\n"
        "Exit codes: 0 done (diff: equal), 1 refused (diff: different), 2 line or device error,\n"
        "3 bad input, 4 downloaded but the indicator holds some settings differently.\n"
        "Messages go to standard error.\n");
}

} // namespace dalmet::cli
