// kx480sim: the simulated KX480 on a pseudo-terminal.
#include "sim/Pty.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kx480::Pty pty;
    if (!pty.open()) {
        std::fprintf(stderr, "kx480sim: cannot open a pseudo-terminal: %s\n", qPrintable(pty.errorString()));
        return 1;
    }
    std::printf("%s\n", qPrintable(pty.slavePath()));
    std::fflush(stdout);
    return app.exec();
}
