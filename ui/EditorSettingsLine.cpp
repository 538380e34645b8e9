#include "ui/EditorSettingsLine.h"

#include "link/TransferLines.h"
#include "platform/SerialPort.h"
#include "ui/Forms.h"
#include "ui/Main.h"
#include "ui/Params.h"

#include <QCoreApplication>
#include <QFrame>

using namespace dalmet;

EditorSettingsLine::EditorSettingsLine(TParameterForm& form, std::function<bool()> cancelled)
    : form_(form)
    , cancelled_(std::move(cancelled))
{
}

TransferResult EditorSettingsLine::endedWith() const
{
    if (!MainForm || !MainForm->transfer)
        return {TransferEnd::LineFailed, QStringLiteral("Error Opening Communications Port."), QString()};
    return MainForm->transfer->outcome();
}

void EditorSettingsLine::putPanelAway()
{
    // Not the panel's OK: that would offer to save the upload.
    form_.TransferPanel->hide();
    form_.BackPanel->setEnabled(true);
}

TransferResult EditorSettingsLine::waitForEnd()
{
    while (form_.transferRunning()) {
        // As the dialog's own Cancel, which is not taken while the
        // download's text is on its way: the wait goes on to the answer.
        if (cancelled() && form_.cancelTransfer())
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return finish();
}

TransferResult EditorSettingsLine::finish()
{
    const TransferResult r = endedWith();
    putPanelAway();
    return r;
}

TransferResult EditorSettingsLine::upload(const transfer::UploadFallbacks&)
{
    // The editor's upload falls back on the editor's own values.
    form_.stopDebugMonitorForTransfer();
    int remaining = 0;
    if (!form_.openPcMode(QStringLiteral("Upload"), &remaining))
        return finish();
    if (MainForm->transfer->transferEvent() == TransferEvent::Acknowledged && remaining == 0)
        MainForm->transfer->requestUpload(); // the next ParameterTimer tick sends "u"
    else if (form_.transferRunning())
        MainForm->transfer->endTransfer(TransferEnd::LineFailed, transferline::kNotReady);
    return waitForEnd();
}

QStringList EditorSettingsLine::uploadList() const
{
    return MainForm && MainForm->transfer ? MainForm->transfer->uploadList() : QStringList();
}

QStringList EditorSettingsLine::uploadRecords() const
{
    return MainForm && MainForm->transfer ? MainForm->transfer->uploadRecords() : QStringList();
}

QByteArray EditorSettingsLine::uploadText() const
{
    return MainForm && MainForm->transfer ? MainForm->transfer->uploadText() : QByteArray();
}

TransferResult EditorSettingsLine::download(const QString& parameterFile, const transfer::DownloadEditorState& editor)
{
    form_.stopDebugMonitorForTransfer();
    int remaining = 0;
    if (!form_.openPcMode(QStringLiteral("Download"), &remaining))
        return finish();
    if (MainForm->transfer->transferEvent() != TransferEvent::Acknowledged || remaining != 0) {
        if (form_.transferRunning())
            MainForm->transfer->endTransfer(TransferEnd::LineFailed, transferline::kNotReady);
        return waitForEnd();
    }
    MainForm->transfer->requestDownload(parameterFile, editor); // the next tick sends "d"
    return waitForEnd();
}

bool EditorSettingsLine::cancelOffered() const
{
    return !(MainForm && MainForm->transfer && MainForm->transfer->downloadOnItsWay());
}

QString EditorSettingsLine::port() const
{
    return MainForm && MainForm->ComPort ? MainForm->ComPort->deviceName() : QString();
}
