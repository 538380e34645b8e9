/*
 * Plays one scripted session on the program's real windows and grabs a picture at each stop, from
 * the front panel to a firmware update under way. The same forms and fake ports live through the
 * whole session, so each scene starts from the state the one before it left. Bytes fed to the fake
 * ports play the devices, and the timer handlers are called by hand. The pictures collect in one
 * map under their file names.
 */
#include "ManualScreens.h"

#include "platform/FakeSerialPort.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompter.h"
#include "platform/Waiter.h"
#include "ui/ComPorts.h"
#include "ui/Forms.h"
#include "ui/HelpAbout.h"
#include "ui/Main.h"
#include "ui/Params.h"
#include "ui/VersionLists.h"
#include "link/DisplayReading.h"
#include "trend/TrendSession.h"
#include "ui/trend/TrendWindow.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QRandomGenerator>
#include <cmath>
#include <QRegularExpression>
#include <QTabWidget>
#include <QUuid>
#include <QWidget>

#include <memory>

using namespace dalmet;

namespace {

void settle()
{
    // One round can post new events, such as a layout request followed by a paint, so several are
    // run; the fixed count keeps the wait bounded.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

QImage shot(QWidget* w)
{
    // The window stays visible after the grab; the caller hides it.
    w->show();
    settle();
    return w->grab().toImage();
}

// A display frame as the indicator sends it, with its EOT.
QByteArray displayFrame(const char* weight, const char* unit, const char* mode)
{
    // 27.56, LB and GR give 7 + 1 + 2 + 1 + 2 + 4 = 17 characters before the EOT. rightJustified()
    // does not cut, so a weight over 7 characters would shift the columns after it.
    return QByteArray(weight).rightJustified(7, ' ') + ' ' + QByteArray(unit) + ' ' + QByteArray(mode) + "    "
        + char(0x04);
}

// "FieldBus / &4-20mA" -> "fieldbus-4-20ma"
QString slug(QString caption)
{
    // The mnemonic mark goes first; left in, it would split a word, turning "Se&tup" into
    // "se-tup".
    caption.remove(QLatin1Char('&'));
    return caption.toLower().replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
}

} // namespace

QMap<QString, QImage> takeManualScreens(const QDateTime& moment)
{
    QMap<QString, QImage> out;
    ScriptedPrompter prompts;
    PrompterGuard prompterGuard(&prompts);
    InstantWaiter waiter;

    auto* com = new FakeSerialPort;
    auto* scale = new FakeSerialPort;
    MainFormOptions o;
    o.comPort = com;
    o.scalePort = scale;
    o.waiter = &waiter;
    o.semaphoreName = QStringLiteral("dalmet-manual-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    // The five windows as the program makes them.
    std::unique_ptr<Forms> forms = createForms(o);
    TMainForm* main = forms->main;

    // The front panel with a live weight.
    forms->ports->ComNo->setText(QStringLiteral("1"));
    main->openLink();
    // Frames arrive on the manual's clock: from the moment on, as time passes.
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 start = moment.toMSecsSinceEpoch();
    // The lambda holds copies. A copied QElapsedTimer keeps its starting point, so it has to be
    // started before this line and then goes on counting.
    main->link->setClock([start, elapsed] { return start + elapsed.elapsed(); });
    forms->editor->clock = [moment] { return moment; };
    com->feed(displayFrame("27.56", "LB", "GR"));
    main->PollTimerTimer();
    com->feed(displayFrame("27.56", "LB", "GR"));
    main->PollTimerTimer();
    out[QStringLiteral("main-window.png")] = shot(main);

    out[QStringLiteral("port-settings.png")] = shot(forms->ports);
    forms->ports->hide();

    // The parameter editor, page by page; the FieldBus page with the debug
    // monitor running against the (scripted) indicator.
    forms->editor->ReloadRequest = true;
    forms->editor->show();
    settle();
    for (int i = 0; i < forms->editor->Pages->count(); ++i) {
        forms->editor->Pages->setCurrentIndex(i);
        // The tab's caption decides the file name, so renaming a tab also renames its picture in
        // the map.
        const QString name = slug(forms->editor->Pages->tabText(i));
        if (name.startsWith(QLatin1String("fieldbus"))) {
            forms->editor->DebugAnyBusClick();
            for (const char* reply : {"NODE 001 ONLINE  GROSS 27.56 LB  STATUS 00\r\n",
                                      "NODE 001 ONLINE  GROSS 27.56 LB  STATUS 00\r\n"}) {
                main->DebugTimerTimer();
                com->feed(reply);
                main->DebugTimerTimer();
            }
            main->DebugTimerTimer();
        }
        out[QStringLiteral("editor-%1.png").arg(name)] = shot(forms->editor);
        if (name.startsWith(QLatin1String("fieldbus")))
            forms->editor->DebugAnyBusClick();
    }
    forms->editor->hide();

    out[QStringLiteral("about-box.png")] = shot(forms->about);
    forms->about->hide();

    // The weight trend: five minutes of a creeping, noisy weight in kg, with a
    // few seconds of motion. After the frames above, on a clock of its own.
    {
        const qint64 end = start + 10 * 60 * 1000;
        // The clock stands still at the last reading's time, so the time spent feeding readings
        // cannot shift the picture.
        main->Trend->setClock([end] { return end; });
        // A fixed seed yields the same noise on each run.
        QRandomGenerator noise(48207);
        for (qint64 t = end - 5 * 60 * 1000; t <= end; t += 100) {
            const double x = double(t - (end - 5 * 60 * 1000)) / (5 * 60 * 1000);
            const bool moving = x > 0.55 && x < 0.58;
            // Halfway, x = 0.5 gives 12.515 plus or minus 0.006, which two decimals turn into
            // 12.51 or 12.52.
            const double kg = 12.5 + 0.03 * x + (noise.generateDouble() - 0.5) * 0.012
                + (moving ? 0.08 * std::sin(x * 900) : 0.0);
            // The same 17 columns as displayFrame() without the EOT; the M takes the place of the
            // blank after the weight.
            const QByteArray frame = QByteArray::number(kg, 'f', 2).rightJustified(7, ' ') + (moving ? 'M' : ' ')
                + QByteArray("KG GR    ");
            main->Trend->addReading(readingFromFrame(frame, QDateTime::fromMSecsSinceEpoch(t)));
        }
        main->F5TrendButtonClick();
        main->TrendForm->resize(900, 600);
        main->TrendForm->refresh();
        out[QStringLiteral("trend-window.png")] = shot(main->TrendForm);
        main->TrendForm->hide();
        main->Trend->setClock([] { return QDateTime::currentMSecsSinceEpoch(); });
    }

    // A firmware update on its way: ten lines, four of them acknowledged.
    const QString hex = programFile(QStringLiteral("KX480 v1.11.13.hex"));
    QFile f(hex);
    if (f.open(QIODevice::WriteOnly)) {
        for (int i = 0; i < 10; ++i)
            f.write(":10000000000102030405060708090A0B0C0D0E0F78\r\n");
        // Closing flushes the lines to disk before the update is started on this file.
        f.close();
    }
    prompts.files.push_back(hex);
    main->F3UpdateButtonClick();
    for (int i = 0; i < 5 && main->StateTimer->enabled(); ++i) {
        main->StateTimerTimer();
        scale->feed("\x06");
    }
    out[QStringLiteral("update-progress.png")] = shot(main);

    main->hide();
    // The forms were given a pointer to the local waiter, so they go while it still exists.
    forms.reset();
    return out;
}
