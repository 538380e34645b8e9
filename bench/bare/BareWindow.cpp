// The yardstick of the start-up benchmark: Qt's own start-up, a plain
// QMainWindow shown, reported at the same moment and in the same words as
// dalmet does under DALMET_BENCH_STARTUP.
#include "platform/Console.h"
#include "platform/gui/FirstShown.h"

#include <QApplication>
#include <QMainWindow>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.show();
    dalmet::whenFirstShown(&window, [] {
        std::printf("shown peak_rss_kb=%lld\n", static_cast<long long>(dalmet::console::peakMemoryKiB()));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return app.exec();
}
