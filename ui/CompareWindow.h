#pragma once
// The window of a compare with the indicator: what a download of a file would
// change there, the button that then sends it safely (backup, download,
// verify), each step's progress and the outcome, in a text the user can
// select and copy. The sequence itself is dalmet::SafeDownload.
#include "station/SafeDownload.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TParameterForm;
class EditorSettingsLine;
class QTimer;

class CompareWindow : public QDialog {
    Q_OBJECT
public:
    static const QString kTitle;          // "Compare with the Indicator"
    static const QString kDownloadCaption; // "Download These Settings"

    CompareWindow(TParameterForm& form, const dalmet::SafeDownloadRequest& request, QWidget* parent = nullptr);
    ~CompareWindow() override;

    // Reads the indicator's set and shows the changes.
    void readIndicator();
    // "Download These Settings": backup, download, read-back, verify.
    void DownloadClick();
    // "Cancel" while a step runs (it stops at the next point it can), else "Close".
    void CloseClick();
    // "Copy": the whole report to the clipboard.
    void CopyClick();

    QLabel* Progress = nullptr;
    QPlainTextEdit* Report = nullptr;
    QPushButton* DownloadButton = nullptr;
    QPushButton* CopyButton = nullptr;
    QPushButton* CloseButton = nullptr;

    bool running() const { return running_; }
    const dalmet::SafeDownloadResult& result() const { return result_; }

protected:
    void reject() override;

private:
    void step(bool running);
    void cancelStep();
    void append(const QStringList& lines);

    TParameterForm& form_;
    dalmet::SafeDownloadRequest request_;
    std::unique_ptr<EditorSettingsLine> line_;
    std::unique_ptr<dalmet::SafeDownload> safe_;
    dalmet::SafeDownloadResult result_;
    bool running_ = false;
    bool cancelRequested_ = false;
    // Greys Cancel while the download's text is on its way (nothing can call it back).
    QTimer* cancelOffer_ = nullptr;
};
