#pragma once
// The program's five windows, created once at start in this order and kept
// for the whole run by the one Forms object that app/main.cpp holds. No
// window reaches another through a global: each gets what it needs when it
// is made, and the connect functions below lend it the narrow part of its
// neighbours it uses (tests that make some of the windows call them too).
#include "ui/Main.h"

#include <memory>

class TComForm;
class TParameterForm;
class THelpAboutForm;
class TListsForm;

struct Forms {
    TMainForm* main = nullptr;
    TComForm* ports = nullptr;
    TParameterForm* editor = nullptr;
    THelpAboutForm* about = nullptr;
    TListsForm* lists = nullptr;

    Forms() = default;
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;
    // In reverse order; the main window owns the three dialogs.
    ~Forms();
};

// Creates the five windows in their order and connects them.
std::unique_ptr<Forms> createForms(const MainFormOptions& options = MainFormOptions());

// The port dialog gives the main window its settings and device mapping,
// and shows on F2.
void connectPortDialog(TMainForm& main, TComForm& ports);
// The parameter editor on the main window's station and debug monitor; it
// shows on F4 and takes the transfer lines, the monitor's button and line,
// and the clock. The window owns it.
TParameterForm* makeEditor(TMainForm& main);
// The editor takes the program's Custom Outputs level from the port dialog.
void connectCustomOutputs(TParameterForm& editor, const TComForm& ports);
// The editor copies the print-mode lists from the hidden lists window.
void connectPrintModeLists(TParameterForm& editor, const TListsForm& lists);
// The about box shows on F1.
void connectAboutBox(TMainForm& main, THelpAboutForm& about);
