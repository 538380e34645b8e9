// fleet: one command on every indicator a file lists, a few at a time. Each
// indicator's run is a dalmet-cli of its own (cli/FleetRun.h); this file
// turns the fleet's words into each run's words and tells how each ended.
#include "cli/Arguments.h"
#include "cli/CliCommand.h"
#include "cli/FleetFile.h"
#include "cli/FleetRun.h"
#include "platform/Console.h"
#include "station/SettingsBackups.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace dalmet::cli {

namespace {

// The help text in fleetCommand spells this number out, so the two must change together. runFleet
// falls back on it when --jobs was not given.
constexpr int kDefaultJobs = 4;

// checkFleet looks the task up here before a run starts. A new task that takes an argument also
// needs a branch of its own in runArguments, because the last branch there passes on the task word
// alone.
struct FleetTask {
    const char* name;
    int arguments; // the task's own, after its word
    const char* usage;
};
const FleetTask kTasks[] = {
    {"weight", 0, "fleet FILE weight"},
    {"upload", 1, "fleet FILE upload FOLDER"},
    {"download", 1, "fleet FILE download [--dry-run] [--no-backup] [--no-verify] PARAMETER-FILE"},
    {"diff", 1, "fleet FILE diff PARAMETER-FILE"},
    {"backups", 0, "fleet FILE backups"},
};

// The match is exact, case included, so "Weight" is not a task. The result points into kTasks,
// which lives as long as the program, and is null for an unknown word.
const FleetTask* findTask(const QString& word)
{
    for (const FleetTask& t : kTasks)
        if (word == QLatin1String(t.name))
            return &t;
    return nullptr;
}

// Returns the complaint, or an empty string when the words can be used. runFleet reads args.at(1),
// and for the tasks with an argument args.at(2), without testing the size, so this check has to
// come before it.
QString checkFleet(const CliOptions& o)
{
    // value() gives an empty string when the word is missing, so the lookup fails with a message
    // instead of reading past the end of the list.
    const FleetTask* task = findTask(o.args.value(1));
    if (!task)
        return QStringLiteral("fleet runs weight, upload, download, diff or backups, not \"%1\"").arg(o.args.value(1));
    // The 2 are FILE and the task word. "fleet list.txt upload sets" has 3 words, and 3 - 2 = 1 is
    // what upload wants; "fleet list.txt weight sets" also leaves 1, but weight wants 0 and the
    // usage is returned.
    if (o.args.size() - 2 != task->arguments)
        return QStringLiteral("usage: dalmet-cli [options] %1").arg(QLatin1String(task->usage));
    // sharedLineWords passes no device on, so without this refusal a --device given to fleet would
    // be dropped silently.
    if (!o.line.device.isEmpty())
        return QStringLiteral("fleet takes each indicator's device from FILE, not from --device");
    // runArguments adds these words in its download branch alone. With another task they would
    // have no effect, and nobody would be told.
    if ((o.dryRun || o.noBackup || o.noVerify) && o.args.value(1) != QLatin1String("download"))
        return QStringLiteral("--dry-run, --no-backup and --no-verify go with fleet's download only");
    return QString();
}

// The line settings given to fleet itself: every indicator's, unless its
// line in the file says otherwise (a later word wins).
QStringList sharedLineWords(const LineOptions& line)
{
    // A setting that was not given adds no word, which leaves it to the indicator's line in the
    // file or to the run's own default.
    QStringList w;
    if (line.baud)
        w << QStringLiteral("--baud") << QString::number(*line.baud);
    if (line.parity)
        w << QStringLiteral("--parity")
          << (*line.parity == CliParity::Even ? QStringLiteral("even")
              : *line.parity == CliParity::Odd ? QStringLiteral("odd")
                                               : QStringLiteral("none"));
    if (line.mode)
        w << QStringLiteral("--mode")
          << (*line.mode == CliMode::Demand ? QStringLiteral("demand") : QStringLiteral("continuous"));
    return w;
}

// Builds the command line of one run, and the order of the words matters: the settings shared by
// the fleet, the device, then the words of the indicator's own line. With fleet --baud 9600 and
// the line "silo-1 /dev/ttyUSB0 --baud 19200", the run gets --baud 9600 --device /dev/ttyUSB0
// --baud 19200 and works at 19200.
QStringList runArguments(const CliOptions& o, const FleetIndicator& e)
{
    QStringList a = sharedLineWords(o.line);
    a << QStringLiteral("--device") << e.device << e.lineOptions;
    const QString task = o.args.at(1);
    if (task == QLatin1String("upload")) {
        // silo-1 uploaded to the folder sets ends up in sets/silo-1.dat. The names have to differ
        // for this, and parseFleetList refuses a list in which two are the same.
        a << task << QDir(o.args.at(2)).filePath(e.name + QStringLiteral(".dat"));
    } else if (task == QLatin1String("download")) {
        a << task << o.args.at(2) << QStringLiteral("--name") << e.name;
        if (o.dryRun)
            a << QStringLiteral("--dry-run");
        if (o.noBackup)
            a << QStringLiteral("--no-backup");
        if (o.noVerify)
            a << QStringLiteral("--no-verify");
    } else if (task == QLatin1String("diff")) {
        // What the indicator holds against the file.
        a << task << o.args.at(2) << QStringLiteral("--device");
    } else {
        a << task;
    }
    // An upload is not given --json even when fleet is. outcomeJson then stores what it printed as
    // a list of lines, unless that text happens to parse as JSON.
    if (o.json && task != QLatin1String("upload"))
        a << QStringLiteral("--json");
    return a;
}

// Drops empty lines at the end and keeps those in between: "a\n\nb\n" gives "a", "" and "b". An
// empty text gives an empty list, so the callers can take isEmpty() to mean that nothing was
// printed.
QStringList lines(const QString& text)
{
    QStringList l = text.split(QLatin1Char('\n'));
    while (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// The run's last message, without the program's name.
QString lastMessage(const FleetOutcome& o)
{
    // Without messages the index is -1. value() answers that with an empty string, where last()
    // must not be called on an empty list.
    QString m = lines(o.messages).value(lines(o.messages).size() - 1);
    // 12 is the length of "dalmet-cli: ". The messages that runFleetJobs adds itself start with
    // the same words and are shortened too.
    if (m.startsWith(QLatin1String("dalmet-cli: ")))
        m = m.mid(12);
    return m;
}

// What the summary calls the end of one run.
QString resultWord(const FleetOutcome& o, const QString& task)
{
    // The state is looked at before the exit code, because a run that crashed or could not start
    // carries a code the fleet chose for it. A crash that counts as a line error must still read
    // "crashed".
    switch (o.state) {
    case FleetState::NotStarted: return QStringLiteral("not started");
    case FleetState::Crashed: return QStringLiteral("crashed");
    case FleetState::NotRun: return QStringLiteral("not run");
    case FleetState::Ended: break;
    }
    const bool diff = task == QLatin1String("diff");
    switch (o.exitCode) {
    case kExitOk: return diff ? QStringLiteral("equal") : QStringLiteral("done");
    // This one code has three meanings. The interruption is tested first, since a diff stopped by
    // Ctrl+C would otherwise be listed as "different".
    case kExitRefused:
        if (o.interrupted)
            return QStringLiteral("cancelled");
        return diff ? QStringLiteral("different") : QStringLiteral("refused");
    case kExitLine: return QStringLiteral("line error");
    case kExitBadInput: return QStringLiteral("bad input");
    case kExitUnverified: return QStringLiteral("held differently");
    case kExitSentUnverified: return QStringLiteral("sent, not verified");
    }
    // A code without a word of its own is shown as its number; worseExit ranks such a code as the
    // worst.
    return QStringLiteral("exit %1").arg(o.exitCode);
}

// The one line an indicator gets as it ends.
QString endLine(const FleetOutcome& o, const QString& task)
{
    QString detail;
    const QStringList out = lines(o.output);
    // A diff that ran through prints a line per setting, so the number of lines is the detail:
    // three lines give "silo-1: different: 3 settings differ". Another task that succeeded shows
    // its last output line, or its last message if it printed nothing. In the remaining cases the
    // last message tells what went wrong.
    if (o.state == FleetState::Ended && task == QLatin1String("diff") && o.exitCode <= kExitRefused
        && !o.interrupted)
        detail = out.isEmpty() ? QString() : QStringLiteral("%1 settings differ").arg(out.size());
    else if (o.state == FleetState::Ended && o.exitCode == kExitOk)
        detail = out.isEmpty() ? lastMessage(o) : out.last();
    else
        detail = lastMessage(o);
    QString line = QStringLiteral("%1: %2").arg(o.indicator.name, resultWord(o, task));
    if (!detail.isEmpty())
        line += QStringLiteral(": ") + detail;
    return line;
}

// diff and download print what differs; it stays with its indicator.
bool showsOutput(const QString& task)
{
    return task == QLatin1String("diff") || task == QLatin1String("download");
}

// Prints the whole of one run in one call, so the lines of runs that overlap do not mix. Runs that
// were not started do not come through here; they show up in the summary alone.
void printEnd(const CliContext& ctx, const FleetOutcome& o, const QString& task)
{
    ctx.print(endLine(o, task));
    // What a crashed run had printed so far is left out here, but outcomeJson keeps it.
    if (!showsOutput(task) || o.state != FleetState::Ended)
        return;
    QStringList out = lines(o.output);
    // endLine has used the last line of a successful download as its detail, and printing it again
    // would double it. The end line of a diff holds a count instead, so a diff keeps all its
    // lines.
    if (o.exitCode == kExitOk && task != QLatin1String("diff") && !out.isEmpty())
        out.removeLast(); // the end line's detail
    for (const QString& l : out)
        ctx.print(QStringLiteral("    ") + l);
}

void printSummary(const CliContext& ctx, const QList<FleetOutcome>& outcomes, const QString& task, int worst)
{
    // The widths start at the lengths of the headings NAME and DEVICE, so a column does not get
    // narrower than its heading.
    int nameWidth = 4, deviceWidth = 6;
    for (const FleetOutcome& o : outcomes) {
        nameWidth = qMax(nameWidth, int(o.indicator.name.size()));
        deviceWidth = qMax(deviceWidth, int(o.indicator.device.size()));
    }
    ctx.print(QString());
    // A negative field width makes arg() pad on the right, which aligns the text to the left.
    ctx.print(QStringLiteral("%1  %2  %3  %4")
                  .arg(QStringLiteral("NAME"), -nameWidth)
                  .arg(QStringLiteral("DEVICE"), -deviceWidth)
                  .arg(QStringLiteral("EXIT"))
                  .arg(QStringLiteral("RESULT"))
                  .trimmed());
    int fine = 0;
    for (const FleetOutcome& o : outcomes) {
        const bool ok = o.state == FleetState::Ended && o.exitCode == kExitOk;
        fine += ok ? 1 : 0;
        // A run that was not started shows "-", because no program returned a code. The code its
        // outcome holds still counts towards worst.
        ctx.print(QStringLiteral("%1  %2  %3  %4")
                      .arg(o.indicator.name, -nameWidth)
                      .arg(o.indicator.device, -deviceWidth)
                      .arg(o.state == FleetState::NotStarted ? QStringLiteral("-") : QString::number(o.exitCode), -4)
                      .arg(resultWord(o, task)));
    }
    // With five indicators, four equal and one different, a diff ends in "4 of 5 indicators equal;
    // exit code 1".
    ctx.print(QStringLiteral("%1 of %2 indicators %3; exit code %4")
                  .arg(fine)
                  .arg(outcomes.size())
                  .arg(task == QLatin1String("diff") ? QStringLiteral("equal") : QStringLiteral("done"))
                  .arg(worst));
}

// Returns the run's output as a JSON value when the whole text is one array or object. A null
// value tells outcomeJson to keep the text as lines, which is what happens to plain text and to
// empty output.
QJsonValue outputJson(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError && !text.trimmed().isEmpty())
        return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    // weight and the like print one object a line.
    QJsonArray objects;
    for (const QString& l : lines(text)) {
        const QJsonDocument d = QJsonDocument::fromJson(l.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !d.isObject())
            return QJsonValue();
        objects.append(d.object());
    }
    return objects.size() == 1 ? QJsonValue(objects.first()) : QJsonValue();
}

// For a run that was not started, exit and seconds are null, because the outcome then holds just
// its initial values and not something measured.
QJsonObject outcomeJson(const FleetOutcome& o, const QString& task)
{
    QJsonObject j{{QStringLiteral("name"), o.indicator.name},
                  {QStringLiteral("device"), o.indicator.device},
                  {QStringLiteral("line"), o.indicator.lineNumber},
                  {QStringLiteral("result"), resultWord(o, task)},
                  {QStringLiteral("exit"), o.state == FleetState::NotStarted ? QJsonValue() : QJsonValue(o.exitCode)},
                  {QStringLiteral("seconds"), o.state == FleetState::NotStarted ? QJsonValue() : QJsonValue(o.seconds)},
                  {QStringLiteral("messages"), QJsonArray::fromStringList(lines(o.messages))}};
    const QJsonValue parsed = outputJson(o.output);
    if (!parsed.isUndefined() && !parsed.isNull())
        j.insert(QStringLiteral("output"), parsed);
    else
        j.insert(QStringLiteral("output"), QJsonArray::fromStringList(lines(o.output)));
    return j;
}

// backups needs no line: each indicator's are those taken on its device.
int runFleetBackups(const CliContext& ctx, const QList<FleetIndicator>& indicators)
{
    // The folder is listed once and filtered for each indicator. No process is started, so --jobs
    // and the line settings have no effect on this task.
    const QList<BackupEntry> all = listBackups(backupsFolder());
    QJsonArray json;
    for (const FleetIndicator& e : indicators) {
        QList<BackupEntry> own;
        for (const BackupEntry& b : all)
            if (isBackupOfPort(b, e.device))
                own << b;
        // The JSON form is collected over the loop and printed as one document after it, with
        // times in UTC. The text form prints at once, in local time. An indicator without backups
        // keeps its entry, with an empty array in JSON and "no backups" in text.
        if (ctx.options.json) {
            QJsonArray files;
            for (const BackupEntry& b : own)
                files.append(QJsonObject{{QStringLiteral("file"), b.fileName},
                                         {QStringLiteral("path"), b.path},
                                         {QStringLiteral("taken_utc"), b.taken.toUTC().toString(Qt::ISODate)}});
            json.append(QJsonObject{{QStringLiteral("name"), e.name},
                                    {QStringLiteral("device"), e.device},
                                    {QStringLiteral("backups"), files}});
            continue;
        }
        if (own.isEmpty())
            ctx.print(QStringLiteral("%1: no backups").arg(e.name));
        for (const BackupEntry& b : own)
            ctx.print(QStringLiteral("%1\t%2\t%3")
                          .arg(e.name, b.fileName, b.taken.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    }
    if (ctx.options.json)
        ctx.print(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("command"), QStringLiteral("backups")},
                                                              {QStringLiteral("indicators"), json},
                                                              {QStringLiteral("exit"), kExitOk}})
                                        .toJson(QJsonDocument::Indented))
                      .trimmed());
    // Finding no backups is an answer and not a failure, so the exit code does not depend on what
    // was found.
    return kExitOk;
}

} // namespace

int runFleet(CliContext& ctx)
{
    const CliOptions& o = ctx.options;
    const FleetList list = readFleetFile(o.args.at(0));
    if (!list.error.isEmpty()) {
        ctx.error(list.error);
        return kExitBadInput;
    }
    const QString task = o.args.at(1);
    // A reader that goes away (fleet ... | head -3) must not end the fleet
    // while its runs go on: the failed write is noticed instead.
    console::ignoreBrokenPipe();
    if (task == QLatin1String("backups"))
        return runFleetBackups(ctx, list.indicators);
    // Checked once here rather than failing on every indicator.
    if (task == QLatin1String("upload") && !QFileInfo(o.args.at(2)).isDir()) {
        ctx.error(QStringLiteral("%1: not a folder (fleet stores each set there as NAME.dat)").arg(o.args.at(2)));
        return kExitBadInput;
    }

    FleetJobs jobs;
    // Each run starts the executable that is running now, so fleet and its runs are the same
    // program.
    jobs.program = QCoreApplication::applicationFilePath();
    jobs.indicators = list.indicators;
    // The argument lists must stay in the order of the indicators, because runFleetJobs pairs the
    // two by index.
    for (const FleetIndicator& e : list.indicators)
        jobs.arguments << runArguments(o, e);
    jobs.atOnce = o.jobs.value_or(kDefaultJobs);
    // A dry run sends nothing, so its crash counts as a line error and not as settings sent
    // without verification.
    jobs.sendsSettings = task == QLatin1String("download") && !o.dryRun;

    // The text form reports each run as it ends. JSON has to be one document, so it waits until
    // the outcomes are complete.
    const QList<FleetOutcome> outcomes = runFleetJobs(jobs, [&](const FleetOutcome& end) {
        if (!o.json)
            printEnd(ctx, end, task);
    });
    // Runs that exit with 0, 2 and 1 give 2. A run that was not started brings its initial 1, so a
    // fleet that Ctrl+C left incomplete does not exit with 0.
    int worst = kExitOk;
    for (const FleetOutcome& end : outcomes)
        worst = worseExit(worst, end.exitCode);

    if (o.json) {
        QJsonArray a;
        for (const FleetOutcome& end : outcomes)
            a.append(outcomeJson(end, task));
        ctx.print(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("command"), task},
                                                              {QStringLiteral("indicators"), a},
                                                              {QStringLiteral("exit"), worst}})
                                        .toJson(QJsonDocument::Indented))
                      .trimmed());
    } else {
        printSummary(ctx, outcomes, task, worst);
    }
    return worst;
}

const CliCommand& fleetCommand()
{
    // Built at the first call and kept until the program ends, so the reference returned stays
    // valid.
    static const CliCommand c{
        QStringLiteral("fleet"), QStringLiteral("fleet FILE COMMAND"),
        QStringLiteral("run weight, upload FOLDER, download FILE, diff FILE or backups on each\n"
                       "indicator FILE lists (a name and a device a line), --jobs N at a time\n"
                       "(default 4); exits with the worst code of the runs"),
        QStringLiteral("fleet [--jobs N] FILE COMMAND [ARG]"), 2, 3,
        {OptionGroup::Fleet, OptionGroup::SafeDownload}, false, checkFleet, runFleet, true};
    return c;
}

} // namespace dalmet::cli
