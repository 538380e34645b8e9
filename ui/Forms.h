#pragma once
// The program's five windows, created once at start in this order and kept
// for the whole run.
class TMainForm;
class TComForm;
class TParameterForm;
class THelpAboutForm;
class TListsForm;

extern TMainForm* MainForm;
extern TComForm* ComForm;
extern TParameterForm* ParameterForm;
extern THelpAboutForm* HelpAboutForm;
extern TListsForm* ListsForm;

// Creates the five windows in their order. Returns the main window.
TMainForm* createForms();
// Deletes them in reverse order (program end, tests).
void destroyForms();
