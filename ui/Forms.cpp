/*
 * Builds the program's windows and joins them with small callbacks, so that none needs to know how
 * another is stored. The callbacks hold references to the windows and read them at the time of the
 * call, so a later change in a dialog is seen without connecting again. A window must therefore
 * still exist whenever a callback that refers to it is run.
 */
#include "ui/Forms.h"

#include "link/PortSettings.h"
#include "ui/ComPorts.h"
#include "ui/HelpAbout.h"
#include "ui/Params.h"
#include "ui/VersionLists.h"

std::unique_ptr<Forms> createForms(const MainFormOptions& options)
{
    // The unique_ptr holds the set from the start. Should a later constructor throw, ~Forms
    // deletes what exists, and deleting a pointer that is still null does nothing.
    auto forms = std::make_unique<Forms>();
    // The order matters: the main window clears PortSettingsLoaded, the port
    // dialog created right after it loads Port.Ini and sets it.
    forms->main = new TMainForm(options);
    forms->ports = new TComForm(forms->main->station, forms->main);
    connectPortDialog(*forms->main, *forms->ports);
    forms->editor = makeEditor(*forms->main);
    connectCustomOutputs(*forms->editor, *forms->ports);
    forms->about = new THelpAboutForm(forms->main, &forms->main->Reader);
    connectAboutBox(*forms->main, *forms->about);
    forms->lists = new TListsForm();
    connectPrintModeLists(*forms->editor, *forms->lists);
    return forms;
}

Forms::~Forms()
{
    // The lists window is made without a parent, so nothing else deletes it. Deleting the dialogs
    // here as well would destroy them twice.
    delete lists;
    delete main; // owns the dialogs
}

void connectPortDialog(TMainForm& main, TComForm& ports)
{
    main.portDialogSettings = [&ports] { return ports.settings(); };
    main.portDialogDevice = [&ports](int portNumber) { return ports.deviceForPort(portNumber); };
    main.showPortDialog = [&ports] { ports.exec(); };
}

TParameterForm* makeEditor(TMainForm& main)
{
    auto* editor = new TParameterForm(&main, main.station, main.debugMonitor);
    main.attachEditor(editor);
    // The editor is the connection's context object, so Qt drops the connection when the editor is
    // destroyed.
    QObject::connect(&main, &TMainForm::firstActivated, editor, [editor] { editor->FileName = QStringLiteral("0"); });
    return editor;
}

void connectCustomOutputs(TParameterForm& editor, const TComForm& ports)
{
    editor.customOutputsLevel = [&ports] { return ports.CustomOutputs; };
}

void connectPrintModeLists(TParameterForm& editor, const TListsForm& lists)
{
    editor.printMode1Items = [&lists] { return TListsForm::items(lists.KX480Mode1List); };
    editor.printMode2Items = [&lists] { return TListsForm::items(lists.KX480Mode2List); };
}

void connectAboutBox(TMainForm& main, THelpAboutForm& about)
{
    main.showAboutBox = [&about] { about.exec(); };
}
