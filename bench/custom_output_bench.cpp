// Figures for the custom output designer, with both outputs at 64 items and
// close to 511 characters: switching COM1/COM2 with unsaved edits (store,
// load, grid rebuilt and painted), confirming a template over a full grid,
// and opening a parameter file with both outputs full (the whole editor is
// filled and painted). Goal: each under 16 ms, one frame.
// Run: build/bench/custom_output_bench [iterations]
#include "params/ParameterFile.h"
#include "platform/Prompter.h"
#include "ui/Params.h"
#include "ui/customoutput/CustomOutputPage.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Wall times and CPU times are sorted separately, so median and cpuMedian need not come from the
// same run.
struct Figures {
    double median, p95, max;
    double cpuMedian; // CPU time of the program's (the window) thread
};

// Counts only the calling thread's CPU time. A wall time well above it means the thread was
// waiting or was not scheduled.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Times f; setup runs before each run, outside the timing.
Figures measure(int runs, const std::function<void()>& f, const std::function<void()>& setup = {})
{
    std::vector<double> ms, cpu;
    // Five extra runs come first and are dropped, so 100 runs call f and setup 105 times. Counters
    // that the lambdas capture advance during those five too.
    for (int i = 0; i < runs + 5; ++i) {
        if (setup)
            setup();
        QElapsedTimer t;
        const double c0 = threadCpuMs();
        t.start();
        f();
        if (i < 5)
            continue; // warm-up
        // The wall time is read before the CPU clock, so the second clock call does not add to it.
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        cpu.push_back(threadCpuMs() - c0);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    // With 100 samples the median is element 50 and p95 is element 95 of the sorted list; with one
    // sample all are element 0. An empty list would be indexed out of range, so runs must be at
    // least 1.
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)], ms.back(), cpu[cpu.size() / 2]};
}

// The verdict rests on p95, so a single slow run can show in max without changing it.
void print(const char* what, const Figures& f)
{
    std::printf("%-48s median %7.3f ms  p95 %7.3f ms  max %7.3f ms  cpu %7.3f ms  %s\n", what, f.median, f.p95,
                f.max, f.cpuMedian, f.p95 < 16.0 ? "p95 < 16 ms" : "p95 >= 16 ms");
}

// 64 items: fields and short literals, 480 characters.
QString fullStream(char field)
{
    QString s;
    // Each pass adds one field and one literal, giving 64 items. i % 10 keeps the number to one
    // digit, so all pairs are equally long.
    for (int i = 0; i < 32; ++i)
        s += QStringLiteral("<%1>[item %2 ok]").arg(QLatin1Char(field)).arg(i % 10);
    return s;
}

// The two outputs differ only in the field letter, so they carry equal loads while a switch still
// changes the stream.
QStringList fullDefinition(char field)
{
    return {"Stream Format=" + fullStream(field), "Checksum=1", "Delimited=1", "Weight Digits=7",
            "Poll Token=5", "Poll Char Token=7", "Start Token=6", "Start Char Token=65", "Stop Token=5",
            "Stop Char Token=36", "Block Token=5", "Block Char Token=42", "Poll String=<2>W<1C>",
            "Primary Units Token=lb", "Motion Token=M"};
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when QApplication is constructed, so this must come before it. A value
    // already set is kept, which allows measuring on a real display.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("DALMET_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    // atoi gives 0 for text that is not a number; the lower bound turns that into one run, which
    // measure needs.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    dalmet::ScriptedPrompter prompts; // no prompt may wait for a person
    dalmet::PrompterGuard guard(&prompts);

    const QString path = home.filePath(QStringLiteral("full.dat"));
    dalmet::ParameterSet set = dalmet::factoryDefaults();
    set.TempCom1 = fullDefinition('G');
    set.TempCom2 = fullDefinition('N');
    dalmet::writeParameterFile(path, set);

    TParameterForm form;
    CustomOutputPage* page = form.CustomOutput;
    form.FileName = path;
    form.ReloadRequest = true;
    form.show();
    page->setCustomOutputs(2);
    form.Pages->setCurrentWidget(page);
    page->Tabs->setCurrentWidget(page->BuildTab);
    // Handles the events pending from the first display, so they do not fall into the first
    // measurement.
    QApplication::processEvents();

    // Both are shared by the next three measurements and carry on between them. output alternates
    // between 0 and 1, so each run really switches, and edit makes each token text differ from the
    // one before.
    int output = 0;
    int edit = 0;
    print("switch COM1/COM2, 64 items each, with an edit", measure(runs, [&] {
              page->Motion_Token->setText(QStringLiteral("M%1").arg(++edit % 100)); // unsaved: stored first
              output = 1 - output;
              page->ComBoxClick(output);
              page->Tabs->setCurrentWidget(page->BuildTab);
              QApplication::processEvents();
          }));

    // The timed part handles no events itself; setup clears those left by the previous run.
    print("  of which the switch itself", measure(runs, [&] {
              page->Motion_Token->setText(QStringLiteral("M%1").arg(++edit % 100));
              output = 1 - output;
              page->ComBoxClick(output);
          }, [&] { QApplication::processEvents(); }));
    // The split is reversed here: setup edits and switches, and only the event handling that
    // follows is timed.
    print("  of which painting the Build tab", measure(runs, [&] { QApplication::processEvents(); }, [&] {
              page->Motion_Token->setText(QStringLiteral("M%1").arg(++edit % 100));
              output = 1 - output;
              page->ComBoxClick(output);
              page->Tabs->setCurrentWidget(page->BuildTab);
          }));
    // The five tags are taken in turn, so the five warm-up runs use each template once before
    // timing counts.
    const int tags[] = {4567, 4568, 4569, 4570, 4571};
    int n = 0;
    print("confirm a template over a full 64-item grid", measure(
              runs,
              [&] {
                  page->designer().DefaultStringClick(tags[n++ % 5]);
                  page->designer().VerifyDefault_ButtonClick(true);
                  page->Tabs->setCurrentWidget(page->BuildTab);
                  QApplication::processEvents();
              },
              [&] {
                  // Refills both outputs before each run, so each confirmation starts from the
                  // full grid and not from the previous run's template.
                  page->designer().readDefinitions(fullDefinition('G'), fullDefinition('N'));
                  QApplication::processEvents();
              }));

    print("open a file with both outputs full (whole editor)", measure(runs, [&] {
              form.session().loadFile(path);
              QApplication::processEvents();
          }));
    print("  the same, then the full grid shown", measure(runs, [&] {
              form.session().loadFile(path);
              page->Tabs->setCurrentWidget(page->BuildTab);
              QApplication::processEvents();
          }));
    // The exit status reports only whether a prompt came up; slow figures do not make it fail.
    return prompts.asked.empty() ? 0 : 1;
}
