/*
 * Carries out the console's "loader" commands on the driver's live boot loader: faults and the
 * reload time are written straight into its public fields, and a bare "loader" reads its state and
 * counters. loaderFaultsOn() goes the other way and turns fault fields back into words. A null
 * reply means the words are not a loader command, which lets the caller try its other handlers.
 */
#include "sim/BootLoaderConsole.h"

namespace kx480 {

namespace {
// Every copy of the block, however often it is sent again.
constexpr int kAlways = 1000000;

const char* modeName(BootLoader::Mode m)
{
    switch (m) {
    case BootLoader::Mode::Normal:
        return "normal";
    case BootLoader::Mode::Loader:
        return "loading";
    case BootLoader::Mode::Reloading:
        return "reloading";
    case BootLoader::Mode::Dropped:
        return "dropped";
    }
    return "?";
}

// "entry" is block 0; lines are numbered from 1 in the order they are sent.
bool parseBlock(const QString& word, int* block)
{
    // Matches lower case only, so the words must be lowered beforehand. "0" means the same block,
    // and *block stays untouched when the word is refused.
    if (word == QLatin1String("entry")) {
        *block = 0;
        return true;
    }
    bool ok = false;
    const int n = word.toInt(&ok);
    if (!ok || n < 0)
        return false;
    *block = n;
    return true;
}
} // namespace

QString bootLoaderHelp()
{
    return QStringLiteral(
        "          loader: loader (its state) | loader nak <block>|entry [times] | loader silent <block>|entry [times]\n"
        "                  loader drop <block> | loader reload <ms> | loader clear | loader lines (taken in the\n"
        "                  last session)   (block 0 is the entry block,\n"
        "                  line i is block i; without times every copy of the block is refused or ignored)");
}

QStringList loaderFaultsOn(const BootLoader::Faults& f)
{
    QStringList on;
    // A count of kAlways or more is shown without a number: "nak 5" reads back as "loader-nak 5",
    // "nak 5 2" as "loader-nak 5x2". A count of 0 is left out, as it refuses or ignores nothing.
    const auto counted = [&on](const std::map<int, int>& blocks, const char* name) {
        for (const auto& [block, times] : blocks)
            if (times > 0)
                on << (times >= kAlways ? QStringLiteral("loader-%1 %2").arg(QLatin1String(name)).arg(block)
                                        : QStringLiteral("loader-%1 %2x%3").arg(QLatin1String(name)).arg(block).arg(times));
    };
    counted(f.nakTimes, "nak");
    counted(f.silentTimes, "silent");
    if (f.dropAtBlock >= 0)
        on << QStringLiteral("loader-drop %1").arg(f.dropAtBlock);
    return on;
}

QString applyBootLoaderCommand(PtyDriver& d, const QStringList& w)
{
    if (w.isEmpty() || w[0] != QLatin1String("loader"))
        return {};
    BootLoader& boot = d.bootLoader();
    // The counters run on from one loader session to the next; the bytes received are counted by
    // the driver, not by the loader.
    if (w.size() == 1)
        return QStringLiteral("loader %1, entry blocks %2, blocks acknowledged %3, NAKs %4, reloads %5, bytes received %6")
            .arg(QString::fromLatin1(modeName(boot.mode())))
            .arg(boot.entryBlocks())
            .arg(boot.blocksAcked())
            .arg(boot.naksSent())
            .arg(boot.reloads())
            .arg(d.bytesReceived());

    const QString& cmd = w[1];
    if (cmd == QLatin1String("lines"))
        return QStringLiteral("loader lines %1").arg(boot.lines().size());
    if (cmd == QLatin1String("clear")) {
        // Resets the faults only: the reload time stays, and so does the mode, so a line already
        // dropped remains dropped.
        boot.faults = BootLoader::Faults();
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("reload")) {
        bool ok = false;
        // value(2) is empty when the word is missing, which fails the conversion and gives the
        // range message.
        const qint64 ms = w.value(2).toLongLong(&ok);
        if (!ok || ms < 0 || ms > 600000)
            return QStringLiteral("? loader reload takes 0 to 600000 ms");
        // Used when the next end block is taken; a reload already running keeps its end time.
        boot.reloadMs = ms;
        return QStringLiteral("ok");
    }
    int block = 0;
    if (cmd == QLatin1String("drop")) {
        if (!parseBlock(w.value(2), &block))
            return QStringLiteral("? loader drop takes a block number");
        // There is one drop block, so a second command replaces the first; "loader clear" takes it
        // away.
        boot.faults.dropAtBlock = block;
        return QStringLiteral("ok");
    }
    if (cmd == QLatin1String("nak") || cmd == QLatin1String("silent")) {
        if (!parseBlock(w.value(2), &block))
            return QStringLiteral("? loader %1 takes a block number or \"entry\"").arg(cmd);
        // Setting a block again replaces its count. If a block has both faults, the silent copies
        // come first and the refused ones after them.
        int times = kAlways;
        if (w.size() > 3) {
            bool ok = false;
            times = w[3].toInt(&ok);
            if (!ok || times < 0)
                return QStringLiteral("? loader %1: times is a count").arg(cmd);
        }
        (cmd == QLatin1String("nak") ? boot.faults.nakTimes : boot.faults.silentTimes)[block] = times;
        return QStringLiteral("ok");
    }
    return QStringLiteral("? loader: nak, silent, drop, reload or clear");
}

} // namespace kx480
