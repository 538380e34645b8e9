// The function keys that open the other windows: F1 (about box) and F4
// (parameter editor).
#include "link/DebugMonitor.h"
#include "link/IndicatorLink.h"
#include "station/EditorSteps.h"
#include "ui/Main.h"
#include "ui/Params.h"

void TMainForm::F1HelpButtonClick()
{
    if (showAboutBox)
        showAboutBox();
}

void TMainForm::RecordReaderPath(const QString& path) { Reader.RecordReaderPath(path); }

void TMainForm::F4OptionsButtonClick()
{
    // The editor's transfers would run on the line the update holds.
    if (!editor_ || frontPanelLocked())
        return;
    dalmet::EditorSteps steps{*link, *transfer, *PollTimer, *ParameterTimer};
    steps.editorOpening();
    editor_->execReloaded();
    // Whatever happened in the editor, the link takes over again.
    debugMonitor->editorClosed();
    steps.editorClosed();
}
