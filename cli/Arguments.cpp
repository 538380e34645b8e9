/*
 * Turns the words after the program name into a ParsedArguments and writes the --help text, both
 * from the rows of optionTable(). parseArguments() walks the words once from left to right:
 * findOption() looks an option up and its row's apply function stores the value in p.options,
 * while the first other word becomes the command and later ones its arguments. The first error
 * ends the walk. Checks that need the whole line, such as the argument count and the option
 * groups, run after it and before the command's own check.
 */
#include "cli/Arguments.h"

#include "cli/CommandTable.h"
#include "link/PortSettings.h"

#include <QCommandLineOption>

namespace dalmet::cli {

namespace {

// Where --help lists an option: with the line, with the output, or in the
// text of the commands it belongs to.
enum class HelpSection { Line, Output, Command };

// One option: its names, value and help as Qt declares them, the commands it
// belongs to, and what it sets.
struct OptionRow {
    // A non-empty valueName() is what makes the option take a value, see takesValue().
    // groupRefusal() prints the last of the names, so a long name belongs at the end.
    QCommandLineOption option;
    // usageText() prints the Line and Output rows from this table; Command rows are not printed
    // from here, which is why they carry an empty description.
    HelpSection section;
    std::optional<OptionGroup> group; // none: every command takes it
    // Stores the value; returns what is wrong with it, or an empty text.
    QString (*apply)(ParsedArguments&, const QString& value);
};

QString noError() { return QString(); }

QString applyDevice(ParsedArguments& p, const QString& value)
{
    // LineOptions has no separate "unset" state for the device: an empty text there reads as not
    // given, so it cannot be let through as a value.
    if (value.isEmpty())
        return QStringLiteral("--device needs a device path");
    p.options.line.device = value;
    return noError();
}

QString applyBaud(ParsedArguments& p, const QString& value)
{
    bool ok = false;
    const int baud = value.toInt(&ok);
    // The check uses the list, but the message and the --help row spell the rates out by hand, so
    // all of them change together.
    if (!ok || !acceptedBaudRates().contains(baud))
        return QStringLiteral("--baud %1: not a baud rate of the indicator (2400, 4800, 9600, 19200, 38400, "
                              "57600, 115200)")
            .arg(value);
    p.options.line.baud = baud;
    return noError();
}

// One word of a fixed list, in any case. False when it is none of them.
template <typename E>
bool pickWord(const QString& value, std::initializer_list<std::pair<const char*, E>> words, std::optional<E>* out)
{
    // Only the typed word is lowered, so the words in the list must be lower case: "Even" matches
    // "even". Without a match *out keeps what it held.
    const QString v = value.toLower();
    for (const auto& [word, e] : words)
        if (v == QLatin1String(word)) {
            *out = e;
            return true;
        }
    return false;
}

QString applyParity(ParsedArguments& p, const QString& value)
{
    if (!pickWord(value, {{"none", CliParity::None}, {"even", CliParity::Even}, {"odd", CliParity::Odd}},
                  &p.options.line.parity))
        return QStringLiteral("--parity %1: use none, even or odd").arg(value);
    return noError();
}

QString applyMode(ParsedArguments& p, const QString& value)
{
    if (!pickWord(value, {{"continuous", CliMode::Continuous}, {"demand", CliMode::Demand}}, &p.options.line.mode))
        return QStringLiteral("--mode %1: use continuous or demand").arg(value);
    return noError();
}

QString applyCount(ParsedArguments& p, const QString& value)
{
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    // toLongLong() clears ok for "1.5", for an empty text and for a number too large for 64 bits,
    // so those are refused along with 0 and negative counts.
    if (!ok || n < 1)
        return QStringLiteral("--count %1: give a whole number of frames, 1 or more").arg(value);
    p.options.count = n;
    return noError();
}

QString applySeconds(ParsedArguments& p, const QString& value)
{
    bool ok = false;
    const double s = value.toDouble(&ok);
    if (!ok || !(s > 0) || s > 1e9)
        return QStringLiteral("--seconds %1: give a number of seconds above 0").arg(value);
    p.options.seconds = s;
    return noError();
}

// Without a value name takesValue() is false, so parseArguments() refuses "--json=1" as an unknown
// option.
QCommandLineOption flag(const QStringList& names, const QString& help) { return QCommandLineOption(names, help); }
QCommandLineOption valued(const QString& name, const QString& help, const QString& valueName)
{
    return QCommandLineOption(name, help, valueName);
}

// In the order --help lists them within a section.
const QList<OptionRow>& optionTable()
{
    using S = HelpSection;
    using G = OptionGroup;
    // Built on the first call and not changed afterwards, so the row pointers findOption() returns
    // stay valid. The lambdas capture nothing, which lets them convert to the plain function
    // pointer in apply.
    static const QList<OptionRow> rows{
        {valued(QStringLiteral("device"), QStringLiteral("the serial device, e.g. /dev/ttyUSB0"), QStringLiteral("PATH")),
         S::Line, std::nullopt, applyDevice},
        {valued(QStringLiteral("baud"), QStringLiteral("2400, 4800, 9600, 19200, 38400, 57600 or 115200"),
                QStringLiteral("N")),
         S::Line, std::nullopt, applyBaud},
        {valued(QStringLiteral("parity"), QStringLiteral("none, even or odd"), QStringLiteral("P")), S::Line,
         std::nullopt, applyParity},
        {valued(QStringLiteral("mode"), QStringLiteral("continuous or demand"), QStringLiteral("M")), S::Line,
         std::nullopt, applyMode},
        {flag({QStringLiteral("json")}, QStringLiteral("JSON instead of text (monitor: one object per line)")),
         S::Output, std::nullopt, [](ParsedArguments& p, const QString&) { p.options.json = true; return noError(); }},
        {flag({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("this text")), S::Output, std::nullopt,
         [](ParsedArguments& p, const QString&) { p.help = true; return noError(); }},
        {flag({QStringLiteral("version")}, QStringLiteral("the program's version")), S::Output, std::nullopt,
         [](ParsedArguments& p, const QString&) { p.version = true; return noError(); }},
        {valued(QStringLiteral("count"), QString(), QStringLiteral("N")), S::Command, G::MonitorLimits, applyCount},
        {valued(QStringLiteral("seconds"), QString(), QStringLiteral("S")), S::Command, G::MonitorLimits, applySeconds},
        {flag({QStringLiteral("dry-run")}, QString()), S::Command, G::SafeDownload,
         [](ParsedArguments& p, const QString&) { p.options.dryRun = true; return noError(); }},
        {flag({QStringLiteral("no-backup")}, QString()), S::Command, G::SafeDownload,
         [](ParsedArguments& p, const QString&) { p.options.noBackup = true; return noError(); }},
        {flag({QStringLiteral("no-verify")}, QString()), S::Command, G::SafeDownload,
         [](ParsedArguments& p, const QString&) { p.options.noVerify = true; return noError(); }},
        {flag({QStringLiteral("csv")}, QString()), S::Command, G::MonitorFormat,
         [](ParsedArguments& p, const QString&) { p.options.csv = true; return noError(); }},
        {flag({QStringLiteral("stats")}, QString()), S::Command, G::MonitorFormat,
         [](ParsedArguments& p, const QString&) { p.options.stats = true; return noError(); }},
    };
    return rows;
}

// The single test for "has a value", shared by the parser and the help text.
bool takesValue(const OptionRow& row) { return !row.option.valueName().isEmpty(); }

// The row a word names: "--name" for every option, "-x" for a one-letter one.
const OptionRow* findOption(const QString& word)
{
    // The dashes must suit the length of the name: "-h" and "--help" are found, "--h" and "-help"
    // are not.
    const bool isLong = word.startsWith(QLatin1String("--"));
    const QString name = word.mid(isLong ? 2 : 1);
    for (const OptionRow& row : optionTable())
        for (const QString& n : row.option.names())
            if (n == name && (n.size() == 1) != isLong)
                return &row;
    return nullptr;
}

// For words known to be in the table, such as "--device": the result of findOption() is
// dereferenced without a test, so any other word must go to findOption() itself.
const OptionRow& optionRow(const char* word) { return *findOption(QLatin1String(word)); }

// "a", "a and b", "a, b and c"
QString spokenList(const QStringList& items)
{
    // value(0) gives an empty text for an empty list and the item itself for a list of one.
    if (items.size() < 2)
        return items.value(0);
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ")
           + items.last();
}

// "--count and --seconds go with monitor only"
QString groupRefusal(OptionGroup group)
{
    // Both lists are collected from the tables, so a new option row or command shows up in the
    // message without a change here.
    QStringList options, commands;
    for (const OptionRow& row : optionTable())
        if (row.group == group)
            options << QStringLiteral("--") + row.option.names().last();
    for (const CliCommand* c : cliCommands())
        if (c->optionGroups.contains(group))
            commands << c->name;
    return QStringLiteral("%1 go with %2 only").arg(spokenList(options), spokenList(commands));
}

// Has words for 0, 1 and 2 only; a command that takes more arguments needs a further case.
QString argumentCountText(int n)
{
    return n == 0 ? QStringLiteral("no arguments") : n == 1 ? QStringLiteral("one argument") : QStringLiteral("two arguments");
}

} // namespace

const QList<int>& acceptedBaudRates()
{
    // Converted once, on the first call, from the texts the port dialog offers; later calls return
    // the same list.
    static const QList<int> rates = [] {
        QList<int> r;
        for (const QString& item : baudItems())
            r << item.toInt();
        return r;
    }();
    return rates;
}

// Our own walk over the words rather than QCommandLineParser's: options may
// stand before or after the command, a word such as "-5" is an argument, in
// diff a bare --device is a side, and the first wrong word is the one told,
// in our words. The options themselves are declared as QCommandLineOption.
ParsedArguments parseArguments(const QStringList& args)
{
    ParsedArguments p;
    CliOptions& o = p.options;
    // Only remembered during the walk: the command may come after its options, so whether it takes
    // them is judged at the end.
    QList<OptionGroup> groupsGiven;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // A side of diff: "--device" stands for the indicator. The device
        // may follow it ("--device /dev/ttyUSB0", "--device=PATH"); once both
        // sides are given, "--device PATH" is the line option again.
        if (p.command && p.command->deviceIsAnArgument
            && (a == QLatin1String("--device") || a.startsWith(QLatin1String("--device=")))) {
            // Reached only once the command is known. A --device before the command word goes
            // through the general option code below and must have a value.
            const int sides = p.command->maxArguments;
            // Only a word that does not begin with "--" can be a path, so in "diff a b --device
            // --json" --device has no value and counts as a third side.
            const bool valueFollows = a == QLatin1String("--device") && i + 1 < args.size()
                                      && !args.at(i + 1).startsWith(QLatin1String("--"));
            if (o.args.size() >= sides && !(valueFollows || a.startsWith(QLatin1String("--device=")))) {
                p.error = QStringLiteral("%1 compares two sides; \"%2\" is a third").arg(p.command->name, a);
                return p;
            }
            // Stays null when no path comes with the word. While a side is still open, the next
            // word is taken as the path only if it starts with "/dev/": in "diff --device b.ini",
            // b.ini is the second side.
            QString device;
            if (a.startsWith(QLatin1String("--device=")))
                device = a.mid(9);
            else if (valueFollows && (o.args.size() >= sides || args.at(i + 1).startsWith(QLatin1String("/dev/"))))
                device = args.at(++i);
            if (o.args.size() < sides) {
                // Marked before the append, while the size is still the index of the new side.
                // diffSideIsDevice holds two entries, so a command with deviceIsAnArgument must
                // not have a larger maxArguments.
                o.diffSideIsDevice[o.args.size()] = true;
                o.args << QStringLiteral("--device");
            }
            // Goes through the row's own apply, so the path is checked just as for the line
            // option.
            if (!device.isNull()) {
                p.error = optionRow("--device").apply(p, device);
                if (!p.error.isEmpty())
                    return p;
            }
            continue;
        }
        const bool isLong = a.startsWith(QLatin1String("--"));
        // "-h" is the one single-dash word taken as an option; another one-letter option needs a
        // test here besides its table row.
        if (isLong || a == QLatin1String("-h")) {
            // Splits at the first '=', so the value may contain further ones.
            const int eq = isLong ? a.indexOf(QLatin1Char('=')) : -1;
            const QString name = eq > 0 ? a.left(eq) : a;
            const OptionRow* row = findOption(name);
            // A flag takes no "=value".
            if (!row || (eq > 0 && !takesValue(*row))) {
                p.error = QStringLiteral("unknown option %1").arg(a);
                return p;
            }
            QString value;
            if (eq > 0) {
                value = a.mid(eq + 1);
            } else if (takesValue(*row)) {
                if (i + 1 >= args.size()) {
                    p.error = QStringLiteral("%1 needs a value").arg(name);
                    return p;
                }
                // The next word is the value whatever it looks like: "--seconds -5" hands "-5" to
                // applySeconds(), which refuses it.
                value = args.at(++i);
            }
            // Flags get an empty value and ignore it. A repeated option overwrites the earlier
            // one, so the last value counts.
            p.error = row->apply(p, value);
            if (!p.error.isEmpty())
                return p;
            if (row->group && !groupsGiven.contains(*row->group))
                groupsGiven << *row->group;
            continue;
        }
        if (!p.command) {
            p.command = findCliCommand(a);
            if (!p.command) {
                p.error = QStringLiteral("unknown command \"%1\" (try --help)").arg(a);
                return p;
            }
            o.command = a;
            continue;
        }
        o.args << a;
    }
    // Comes before the checks below, so "--help" works without a command or with too few
    // arguments. A wrong word met in the walk has already returned its error.
    if (p.help || p.version)
        return p;
    if (!p.command) {
        p.error = QStringLiteral("no command given (try --help)");
        return p;
    }
    const CliCommand& c = *p.command;
    // A --device side was appended to args as well, so it counts here like a file.
    if (o.args.size() < c.minArguments || o.args.size() > c.maxArguments) {
        p.error = QStringLiteral("%1 takes %2; usage: dalmet-cli [options] %3")
                      .arg(c.name, argumentCountText(c.maxArguments), c.usage);
        return p;
    }
    // Goes by this fixed order, not the order typed, and reports the first group the command does
    // not list.
    for (OptionGroup g : {OptionGroup::MonitorLimits, OptionGroup::SafeDownload, OptionGroup::MonitorFormat}) {
        if (groupsGiven.contains(g) && !c.optionGroups.contains(g)) {
            p.error = groupRefusal(g);
            return p;
        }
    }
    // Runs last, so a command's check can rely on the argument count and these groups being right.
    if (c.check)
        p.error = c.check(o);
    return p;
}

QString usageText()
{
    // The negative width pads on the right: "--baud N" has 8 characters and gets 14 spaces.
    // Further lines have an empty left column, so their text lines up under the first.
    const auto entry = [](const QString& left, const QString& right) {
        QString text;
        const QStringList lines = right.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i)
            text += QStringLiteral("  %1 %2\n").arg(i == 0 ? left : QString(), -22).arg(lines.at(i));
        return text;
    };
    const auto section = [&](HelpSection s) {
        QString text;
        for (const OptionRow& row : optionTable()) {
            if (row.section != s)
                continue;
            QStringList names;
            for (const QString& n : row.option.names())
                names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
            // Gives "-h, --help", or "--baud N" once the value name is added.
            QString left = names.join(QStringLiteral(", "));
            if (takesValue(row))
                left += QLatin1Char(' ') + row.option.valueName();
            text += entry(left, row.option.description());
        }
        return text;
    };
    QString commands;
    for (const CliCommand* c : cliCommands())
        commands += entry(c->synopsis, c->help);
    return QStringLiteral("Usage: dalmet-cli [options] COMMAND [arguments]\n"
                          "\n"
                          "Commands:\n")
           + commands
           + QStringLiteral("\n"
                            "Line options (unset ones come from Port.Ini in the program folder):\n")
           + section(HelpSection::Line) + QStringLiteral("\nOutput:\n") + section(HelpSection::Output)
           + QStringLiteral("\n"
                            "Exit codes: 0 done (diff: equal), 1 refused (diff: different), 2 line or device error,\n"
                            "3 bad input, 4 downloaded but the indicator holds some settings differently.\n"
                            "Messages go to standard error.\n");
}

} // namespace dalmet::cli
