// Figures for parameter files and the editor: reading and writing a full
// parameter file, and showing the editor with a file loaded (goal: under
// 100 ms). Run: build/bench/parameter_editor_bench [iterations]
#include "params/ParameterFile.h"
#include "platform/Prompter.h"
#include "ui/Params.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// All three are in milliseconds.
struct Figures {
    double median, p95, max;
};

// Times each call of f separately and picks the figures from the sorted times by index. With 200
// runs the median is element 100, the p95 element 190 and the max element 199. Needs runs to be at
// least 1, since an empty list has no elements to pick.
Figures measure(int runs, const std::function<void()>& f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)], ms.back()};
}

void print(const char* what, const Figures& f)
{
    std::printf("%-44s median %8.3f ms   p95 %8.3f ms   max %8.3f ms\n", what, f.median, f.p95, f.max);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is built, so this has to come first. A
    // platform already set in the environment is kept.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("DALMET_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    // Text that is not a number converts to 0 and is raised to 1, which keeps measure's list from
    // being empty.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    dalmet::ScriptedPrompter prompts; // no prompt may wait for a person
    dalmet::PrompterGuard guard(&prompts);

    const QString path = home.filePath(QStringLiteral("full.dat"));
    const dalmet::ParameterSet defaults = dalmet::factoryDefaults();
    dalmet::writeParameterFile(path, defaults);

    // Each pass fills a new ParameterSet, so constructing it is part of the time.
    print("read full parameter file", measure(runs, [&] {
              dalmet::ParameterSet s;
              dalmet::readParameterFile(path, s);
          }));
    print("write full parameter file (atomic save)", measure(runs, [&] { dalmet::writeParameterFile(path, defaults); }));

    QElapsedTimer created;
    created.start();
    TParameterForm form;
    std::printf("%-44s %8.3f ms\n", "create the editor (once, at program start)", double(created.nsecsElapsed()) / 1e6);

    // Handling the pending events inside the timed step counts the work that show() only queues,
    // such as painting.
    const auto showOnce = [&] {
        form.FileName = path;
        form.ReloadRequest = true;
        form.show();
        QApplication::processEvents();
    };
    QElapsedTimer first;
    first.start();
    showOnce();
    std::printf("%-44s %8.3f ms\n", "first show with a file", double(first.nsecsElapsed()) / 1e6);
    // Showing a visible window again would do little, so it is hidden before each further show.
    form.hide();
    // At most 50 passes, and each time includes the hide.
    print("show the editor with a file (goal < 100 ms)", measure(std::min(runs, 50), [&] {
              showOnce();
              form.hide();
          }));
    // Any prompt raised along the way makes the bench fail.
    return prompts.asked.empty() ? 0 : 1;
}
