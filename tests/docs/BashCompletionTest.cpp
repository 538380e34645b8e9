// dalmet-cli's bash completion, sourced into a plain bash (no
// bash-completion package) and driven the way bash drives it: COMP_WORDS and
// COMP_CWORD set, the function called, COMPREPLY read back. Run as the
// current user, and when that is root (as in CI) also as the unprivileged
// user 65534, since a technician completes as an ordinary user.
#include "ProcessRun.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Fills a scratch folder, runs bash on the completion script for one command line at a time, and
// compares the words offered with those expected. The table tests and the device test go through
// complete(): it hands the words to a shell, which sets the COMP_ variables, calls _dalmet_cli and
// prints COMPREPLY one entry to a line. cases() gives the same rows to both table tests, and the
// second asks as user 65534 when the tests run as root. The restore test has a shell body of its
// own that exports DALMET_HOME.
const QString kCompletion = QStringLiteral(DALMET_SOURCE_DIR "/packaging/dalmet-cli.bash-completion");

// A folder with parameter files, update files and others to complete from.
class Completion : public ::testing::Test {
protected:
    // Runs before each test, so every test has a fresh folder. A failed ASSERT here keeps the test
    // body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path();
        // The names are chosen to catch wrong matches: endings in both cases, a name with a space,
        // one with no ending, and old.hex.bak, where .hex is not at the end and update must not
        // offer it.
        for (const char* name : {"a.dat", "B.DAT", "my set.dat", "notes.txt", "fw.hex", "FW2.HEX", "old.hex.bak",
                                 "mydevice"}) {
            QFile f(QDir(folder_).filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(folder_).mkdir(QStringLiteral("sub")));
        // The unprivileged user reads the script and the folder from here.
        script_ = QDir(folder_).filePath(QStringLiteral("dalmet-cli.completion"));
        // The copy lies among the files being completed, so a row where any file will do has to
        // type a start, such as "my", to keep the script out of its list.
        ASSERT_TRUE(QFile::copy(kCompletion, script_));
        // QTemporaryDir makes its folder for the owner alone. Others need read to list the names
        // and execute to enter it; without these the cd in complete() fails for user 65534.
        QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadOther | QFileDevice::ExeOther
                                           | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        // Dropping the owner's write permission does not hinder the clean-up: removing a file
        // takes write permission on its folder, which the owner keeps.
        QFile::setPermissions(script_, QFileDevice::ReadOwner | QFileDevice::ReadOther | QFileDevice::ReadGroup);
    }

    // COMPREPLY, sorted, for the command line whose last word is the one
    // being completed. Asks as user 65534 when nobody is set and we are root.
    QStringList complete(const QStringList& words, bool nobody = false)
    {
        // $1 is the script and $2 the folder; after the shift, "$@" is the command line itself, so
        // no word needs quoting. For dalmet-cli --baud 9600 "" there are four words: COMP_CWORD is
        // 3, the current word is empty and the previous one is 9600. Status 9 means the script or
        // folder could not be used, 8 that sourcing registered no completion for dalmet-cli.
        const QString body = QStringLiteral(
            "source \"$1\" || exit 9; cd \"$2\" || exit 9; shift 2; "
            "complete -p dalmet-cli >/dev/null || exit 8; "
            "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); COMP_LINE=\"$*\"; COMP_POINT=${#COMP_LINE}; "
            "_dalmet_cli dalmet-cli \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"; "
            "printf '%s\\n' \"${COMPREPLY[@]}\"");
        QString program = QStringLiteral("bash");
        // The argument after the body becomes $0, so the second "bash" is needed to make script_
        // arrive as $1.
        QStringList args{QStringLiteral("--norc"), QStringLiteral("--noprofile"), QStringLiteral("-c"), body,
                         QStringLiteral("bash"), script_, folder_};
        if (nobody) {
            // bash turns from the program into the first argument after setpriv's own options, so
            // it must be prepended before those are put in front. Clearing the groups drops the
            // ones inherited from root. The switch takes root's rights, which the caller checks,
            // not this function.
            args.prepend(program);
            args = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                               QStringLiteral("--clear-groups")}
                + args;
            program = QStringLiteral("setpriv");
        }
        const ProcessRun r = runProcess(program, args + words);
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. The
        // caller still compares whatever came back.
        EXPECT_EQ(r.exitCode, 0) << "bash: " << r.err.toStdString();
        // An empty COMPREPLY still makes printf write one newline; skipping empty parts turns that
        // into an empty list.
        QStringList reply = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        reply.sort();
        return reply;
    }

    // Removes the folder, with the script copy in it, when the test object goes.
    QTemporaryDir dir_;
    QString folder_;
    QString script_;
};

// One row of the table. The loops run many rows within one test, so what is printed on failure to
// tell which row it was.
struct Case {
    const char* what;
    QStringList words; // after "dalmet-cli"; the last is being typed
    QStringList expected; // sorted
};

// Lists are compared whole and in order, and sort() goes by character code: "-" comes before
// digits, digits before capitals, capitals before small letters. Hence B.DAT stands before a.dat,
// and 115200 before 9600.
const QStringList kAllCommands{"backups", "diff", "download", "fleet",  "key",
                               "monitor", "restore", "tare", "update", "upload", "weight"};
const QStringList kKeys{"ENTER", "MENU", "NET", "PRINT", "TARE", "UNITS", "ZERO"};
// Both .dat and .DAT count as parameter files. The folder sub is offered as well, since a file may
// lie inside it.
const QStringList kParameterFiles{"B.DAT", "a.dat", "my set.dat", "sub"};

// Built on the first call and then shared, so both table tests check the same rows.
const std::vector<Case>& cases()
{
    // An empty last word stands for Tab pressed after a space, and an empty expected list means
    // that nothing may be offered. bash breaks words at "=", so --parity=o arrives as the three
    // words --parity, = and o; the row with --parity=e covers a shell set up not to break there.
    static const std::vector<Case> c{
        {"the commands", {""}, kAllCommands},
        {"commands after an option and its value", {"--baud", "9600", ""}, kAllCommands},
        {"a command by its start", {"up"}, {"update", "upload"}},
        {"options by their start", {"--pa"}, {"--parity"}},
        {"options after the command", {"monitor", "--c"}, {"--count", "--csv"}},
        {"monitor's own options", {"monitor", "--s"}, {"--seconds", "--stats"}},
        {"monitor's own options not before it", {"--c"}, {"--count"}},
        {"monitor's own options not after another command", {"weight", "--s"}, {"--seconds"}},
        {"parity values", {"--parity", ""}, {"even", "none", "odd"}},
        {"parity after '=' split off by bash", {"--parity", "=", "o"}, {"odd"}},
        {"parity with '=' kept in the word", {"--parity=e"}, {"even"}},
        {"mode values", {"weight", "--mode", ""}, {"continuous", "demand"}},
        {"baud rates", {"--baud", ""}, {"115200", "19200", "2400", "38400", "4800", "57600", "9600"}},
        {"baud rates by their start", {"--baud", "1"}, {"115200", "19200"}},
        {"nothing to offer for a count", {"monitor", "--count", ""}, {}},
        {"key names", {"key", ""}, kKeys},
        {"key names in the case typed", {"key", "p"}, {"print"}},
        {"key takes one name", {"key", "ZERO", ""}, {}},
        {"upload: parameter files and folders", {"upload", ""}, kParameterFiles},
        {"download: parameter files and folders", {"--json", "download", ""}, kParameterFiles},
        {"update: HEX files and folders", {"update", ""}, {"FW2.HEX", "fw.hex", "sub"}},
        {"diff: files or the indicator", {"diff", ""}, {"--device", "B.DAT", "a.dat", "my set.dat", "sub"}},
        {"diff: --device was a side, the next is one too", {"diff", "--device", ""},
         {"--device", "B.DAT", "a.dat", "my set.dat", "sub"}},
        {"--device takes a path; not a usual device: a file", {"--device", "mydev"}, {"mydevice"}},
        {"diff: --device= offered as an option", {"diff", "a.dat", "--d"}, {"--device", "--device="}},
        {"diff compares two sides", {"diff", "a.dat", "--device", ""}, {}},
        {"weight takes no file", {"weight", ""}, {}},
        {"download's own options", {"download", "--n"}, {"--no-backup", "--no-verify"}},
        {"restore's own options", {"restore", "--d"}, {"--device", "--dry-run"}},
        {"backups takes no file", {"backups", ""}, {}},
        {"fleet: its list is any file", {"fleet", "my"}, {"my set.dat", "mydevice"}},
        {"fleet: the commands it runs", {"fleet", "plant.txt", ""}, {"backups", "diff", "download", "upload", "weight"}},
        {"fleet: upload stores in a folder", {"fleet", "plant.txt", "upload", ""}, {"sub"}},
        {"fleet: download sends a parameter file", {"fleet", "--jobs", "2", "plant.txt", "download", ""},
         kParameterFiles},
        {"fleet: weight takes nothing more", {"fleet", "plant.txt", "weight", ""}, {}},
        {"fleet: --jobs is its own", {"fleet", "--j"}, {"--jobs", "--json"}},
        {"fleet: nothing to offer for --jobs", {"fleet", "--jobs", ""}, {}},
        {"fleet: its download's options", {"fleet", "plant.txt", "download", "--n"}, {"--no-backup", "--no-verify"}},
        {"fleet: no download options for weight", {"fleet", "plant.txt", "weight", "--n"}, {}},
    };
    return c;
}

// Each row starts a shell of its own, so no COMPREPLY is left over from the row before, and a
// failing row does not stop the rest.
TEST_F(Completion, OffersWhatTheCommandLineTakes)
{
    for (const Case& c : cases())
        EXPECT_EQ(complete(QStringList{QStringLiteral("dalmet-cli")} + c.words), c.expected) << c.what;
}

// Root may read files whatever their permissions, so a run as root alone would not show that an
// ordinary user can complete too.
TEST_F(Completion, WorksForAnOrdinaryUserToo)
{
    if (::geteuid() != 0) {
        // Already one: the table above ran as an ordinary user.
        EXPECT_EQ(complete({"dalmet-cli", "upload", ""}), kParameterFiles);
        // Ends the test as passed, not as skipped.
        return;
    }
    for (const Case& c : cases())
        EXPECT_EQ(complete(QStringList{QStringLiteral("dalmet-cli")} + c.words, true), c.expected) << c.what;
}

// Serial devices: whatever this machine has, only serial candidates under
// /dev/tty* and /dev/serial/by-id/, never a virtual console.
// restore takes a backup's name in the program folder's Backups/.
TEST_F(Completion, RestoreOffersTheBackupsByName)
{
    // A program folder apart from folder_. Its Backups holds a text file and a subfolder, neither
    // of which may be offered.
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Backups/sub")));
    for (const char* name : {"KX480 2026-03-14 09-26-53.dat", "KX480 2026-03-15 10-00-00 (2).dat", "notes.txt"}) {
        QFile f(home.path() + QStringLiteral("/Backups/") + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // DALMET_HOME is exported before the script is sourced, so it is set both while the script
    // loads and when the function runs. There is no cd: the backups are reached through that
    // variable.
    const QString body = QStringLiteral(
        "export DALMET_HOME=\"$2\"; source \"$1\" || exit 9; shift 2; "
        "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); "
        "_dalmet_cli dalmet-cli \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"; "
        "printf '%s\\n' \"${COMPREPLY[@]}\"");
    // Hides the fixture's complete() within this test. It sources the script from the source tree
    // as the current user, so no readable copy is needed.
    const auto complete = [&](const QStringList& words) {
        const ProcessRun r = runProcess(QStringLiteral("bash"),
                                        QStringList{"--norc", "--noprofile", "-c", body, "bash", kCompletion,
                                                    home.path()}
                                            + words);
        // Splitting at newlines alone keeps a backup's name whole, with its spaces and brackets.
        QStringList reply = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        reply.sort();
        return reply;
    };
    EXPECT_EQ(complete({"dalmet-cli", "restore", ""}),
              (QStringList{"KX480 2026-03-14 09-26-53.dat", "KX480 2026-03-15 10-00-00 (2).dat"}));
    // The typed start itself contains a space and reaches the function as one word; it must pick
    // the second backup and leave out the first.
    EXPECT_EQ(complete({"dalmet-cli", "restore", "KX480 2026-03-15"}),
              (QStringList{"KX480 2026-03-15 10-00-00 (2).dat"}));
    // With one backup already on the line, a second is not offered.
    EXPECT_EQ(complete({"dalmet-cli", "restore", "KX480 2026-03-14 09-26-53.dat", ""}), QStringList());
}

TEST_F(Completion, DevicePathsAreSerialDevices)
{
    // The same path in the three ways it can arrive: as a word of its own, split off at "=" by
    // bash, and kept in one word with the option. In the last case too the reply must be the bare
    // path, without --device= in front.
    for (const QStringList& words : {QStringList{"dalmet-cli", "--device", "/dev/tty"},
                                     QStringList{"dalmet-cli", "diff", "a.dat", "--device", "=", "/dev/tty"},
                                     QStringList{"dalmet-cli", "--device=/dev/tty"}}) {
        // A machine without serial devices gives an empty list and the loop checks nothing;
        // complete() has still checked that the shell ended with 0.
        for (const QString& d : complete(words)) {
            EXPECT_TRUE(d.startsWith(QStringLiteral("/dev/tty"))) << d.toStdString();
            EXPECT_NE(d, QStringLiteral("/dev/tty"));
            // "/dev/tty" is 8 characters long, so index 8 is the first one after it: "1" in
            // /dev/tty1, a console, but "U" in /dev/ttyUSB0. The size test comes first because
            // at() must not be asked beyond the end.
            EXPECT_FALSE(d.size() > 8 && d.at(8).isDigit()) << d.toStdString() << " is a virtual console";
        }
    }
    // A path that is no usual device name is completed as a file.
    EXPECT_EQ(complete({"dalmet-cli", "--device", QDir(folder_).filePath(QStringLiteral("myd"))}),
              QStringList{QDir(folder_).filePath(QStringLiteral("mydevice"))});
}

} // namespace
