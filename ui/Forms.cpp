#include "ui/Forms.h"

#include "ui/ComPorts.h"
#include "ui/HelpAbout.h"
#include "ui/Main.h"
#include "ui/Params.h"
#include "ui/VersionLists.h"

TMainForm* MainForm = nullptr;
TComForm* ComForm = nullptr;
TParameterForm* ParameterForm = nullptr;
THelpAboutForm* HelpAboutForm = nullptr;
TListsForm* ListsForm = nullptr;

TMainForm* createForms()
{
    // The order matters: the main window clears PortSettingsLoaded, the port
    // dialog created right after it loads Port.Ini and sets it.
    MainForm = new TMainForm();
    ComForm = new TComForm(MainForm);
    ParameterForm = new TParameterForm(MainForm);
    HelpAboutForm = new THelpAboutForm(MainForm, &MainForm->Reader);
    ListsForm = new TListsForm();
    return MainForm;
}

void destroyForms()
{
    delete ListsForm;
    ListsForm = nullptr;
    delete MainForm; // owns the dialogs
    MainForm = nullptr;
    ComForm = nullptr;
    ParameterForm = nullptr;
    HelpAboutForm = nullptr;
}
