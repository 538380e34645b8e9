/*
 * Runs a settings upload or download through the parameter editor's own form and blocks until it
 * has ended, so a caller gets one plain result. Both directions take the same path: stop the debug
 * monitor, open PC mode, check that the indicator is ready, hand the request to the station's
 * exchange and serve events until the transfer is over. All transfer state stays in the form and
 * the exchange. The accessors read from there and give empty values when the form has no station.
 */
#include "ui/EditorSettingsLine.h"

#include "link/TransferLines.h"
#include "platform/EventLoop.h"
#include "platform/SerialPort.h"
#include "station/Station.h"
#include "ui/Params.h"

#include <QCoreApplication>
#include <QFrame>

using namespace dalmet;

EditorSettingsLine::EditorSettingsLine(TParameterForm& form, std::function<bool()> cancelled)
    : form_(form)
    , cancelled_(std::move(cancelled))
{
}

transfer::TransferExchange* EditorSettingsLine::exchange() const
{
    return form_.station() ? &form_.station()->exchange() : nullptr;
}

// Without a station there is no outcome to read, so the caller gets a LineFailed result with a
// fixed text instead.
TransferResult EditorSettingsLine::endedWith() const
{
    if (!exchange())
        return {TransferEnd::LineFailed, QStringLiteral("Error Opening Communications Port."), QString()};
    return exchange()->outcome();
}

void EditorSettingsLine::putPanelAway()
{
    // Not the panel's OK: that would offer to save the upload.
    form_.TransferPanel->hide();
    // The window behind the panel is usable again only from here, so each way out of a transfer
    // goes through finish().
    form_.BackPanel->setEnabled(true);
}

TransferResult EditorSettingsLine::waitForEnd()
{
    // As the dialog's own Cancel, which is not taken while the download's
    // text is on its way: the wait goes on to the answer.
    dalmet::runEventsUntil([this] { return !form_.transferRunning() || (cancelled() && form_.cancelTransfer()); });
    return finish();
}

TransferResult EditorSettingsLine::finish()
{
    // The result is taken before the panel is put away.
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
    // Ready means both acknowledged and nothing remaining: Acknowledged with remaining at 1 sends
    // no request. A transfer still running is then ended with kNotReady, while one that has
    // already ended keeps its own outcome.
    if (exchange()->transferEvent() == TransferEvent::Acknowledged && remaining == 0)
        exchange()->requestUpload(); // the next ParameterTimer tick sends "u"
    else if (form_.transferRunning())
        exchange()->endTransfer(TransferEnd::LineFailed, transferline::kNotReady);
    return waitForEnd();
}

QStringList EditorSettingsLine::uploadList() const
{
    return exchange() ? exchange()->uploadList() : QStringList();
}

QStringList EditorSettingsLine::uploadRecords() const
{
    return exchange() ? exchange()->uploadRecords() : QStringList();
}

QByteArray EditorSettingsLine::uploadText() const
{
    return exchange() ? exchange()->uploadText() : QByteArray();
}

TransferResult EditorSettingsLine::download(const QString& parameterFile, const transfer::DownloadEditorState& editor)
{
    form_.stopDebugMonitorForTransfer();
    int remaining = 0;
    if (!form_.openPcMode(QStringLiteral("Download"), &remaining))
        return finish();
    // The same readiness test as in upload(), turned round, so parameterFile is handed over only
    // to an indicator that is ready.
    if (exchange()->transferEvent() != TransferEvent::Acknowledged || remaining != 0) {
        if (form_.transferRunning())
            exchange()->endTransfer(TransferEnd::LineFailed, transferline::kNotReady);
        return waitForEnd();
    }
    exchange()->requestDownload(parameterFile, editor); // the next tick sends "d"
    return waitForEnd();
}

bool EditorSettingsLine::cancelOffered() const
{
    // Without an exchange nothing can be on its way, so cancelling is offered.
    return !(exchange() && exchange()->downloadOnItsWay());
}

QString EditorSettingsLine::port() const
{
    return form_.station() ? form_.station()->comPort().deviceName() : QString();
}
