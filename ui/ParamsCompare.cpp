// The editor's "Compare..." and "Restore..." buttons: both open the compare
// window, for the current file or for a backup, whose download is the safe
// one. The editor's Upload and Download stay as they are.
#include "params/ParameterFile.h"
#include "platform/Prompter.h"
#include "station/DownloadEditorDefaults.h"
#include "station/SettingsBackups.h"
#include "ui/CompareWindow.h"
#include "ui/Params.h"
#include "ui/RestoreWindow.h"

#include <QTimer>

using namespace dalmet;

void TParameterForm::openCompareWindow(const SafeDownloadRequest& request)
{
    auto* w = new CompareWindow(*this, request, this);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::WindowModal);
    w->show();
    LastCompareWindow = w;
    QTimer::singleShot(0, w, &CompareWindow::readIndicator);
}

void TParameterForm::FileCompareClick()
{
    // What is compared and sent is the file on disk, as the Download button
    // sends it: the same offer to save first, the same refusal without a file.
    if (!offerSaveAndRequireFile())
        return;
    SafeDownloadRequest r;
    r.file = FileName;
    r.editor = downloadEditorState();
    r.fallbacks = uploadFallbacks();
    r.secondOutput = r.editor.twoCustomOutputs;
    openCompareWindow(r);
}

void TParameterForm::FileRestoreClick()
{
    RestoreWindow pick(backupsFolder(), this);
    if (pick.exec() != QDialog::Accepted || pick.chosen().isEmpty())
        return;
    SafeDownloadRequest r;
    r.file = pick.chosen();
    ParameterSet set;
    const ParameterReadResult read = readParameterFile(r.file, set);
    if (read.unreadable) {
        prompter().message(QStringLiteral("The backup cannot be read:\n%1\n%2").arg(r.file, read.error),
                           QStringLiteral("Restore Settings"), PromptIcon::Error);
        return;
    }
    // A backup is sent as if it had just been opened in the editor.
    const bool twoOutputs = downloadEditorState().twoCustomOutputs;
    r.editor = downloadStateForOpenedFile(set, twoOutputs ? 2 : 1);
    r.fallbacks = dalmet::transfer::uploadFallbacksOf(set);
    r.secondOutput = twoOutputs;
    openCompareWindow(r);
}
