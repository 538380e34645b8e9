#pragma once
// The safe download's line in the windowed program: the parameter editor's
// own transfers (its red status panel, the main window's exchange), run to
// their end and then put away, so an upload here is kept in memory only and
// never offered for saving.
#include "station/SafeDownload.h"

#include <functional>

class TParameterForm;

class EditorSettingsLine : public dalmet::SettingsLine {
public:
    EditorSettingsLine(TParameterForm& form, std::function<bool()> cancelled);

    dalmet::TransferResult upload(const dalmet::transfer::UploadFallbacks& fallbacks) override;
    QStringList uploadList() const override;
    QStringList uploadRecords() const override;
    QByteArray uploadText() const override;
    dalmet::TransferResult download(const QString& parameterFile,
                                    const dalmet::transfer::DownloadEditorState& editor) override;
    QString port() const override;
    bool cancelled() const override { return cancelled_ && cancelled_(); }
    bool cancelOffered() const override;

private:
    // Serves the window until the panel's closing line; the result from it.
    dalmet::TransferResult waitForEnd();
    dalmet::TransferResult endedWith() const;
    // The station's exchange; none without a station.
    dalmet::transfer::TransferExchange* exchange() const;
    void putPanelAway();
    // The result from the panel's closing line, with the panel put away.
    dalmet::TransferResult finish();

    TParameterForm& form_;
    std::function<bool()> cancelled_;
};
