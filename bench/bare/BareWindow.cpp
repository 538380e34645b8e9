// The yardstick of the start-up benchmark: Qt's own start-up, a plain
// QMainWindow shown, reported at the same moment and in the same words as
// dalmet does under DALMET_BENCH_STARTUP.
#include "platform/gui/FirstShown.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.show();
    dalmet::reportWhenFirstShown(&window);
    return app.exec();
}
