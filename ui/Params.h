#pragma once
// The parameter editor, shown modally from the main window. The window holds
// the edited parameter set in its controls; the file commands and the
// change tracking live in dalmet::ParameterEditorSession.
#include "link/DebugMonitor.h"
#include "params/EditorSession.h"
#include "params/ParameterSet.h"
#include "station/SafeDownload.h"
#include "transfer/DownloadBuilder.h"
#include "transfer/TransferExchange.h"
#include "ui/ParamsControls.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TTicketPage;
class QFrame;
class QTextEdit;
class QTimer;
class CustomOutputPage;
class CompareWindow;
namespace dalmet {
class Station;
}

class TParameterForm : public QDialog,
                       public dalmet::ParameterEditorView,
                       public dalmet::transfer::TransferDialog,
                       public dalmet::DebugMonitorView {
    Q_OBJECT
public:
    // Upload, Download and the debug monitor work on the station's link and
    // the main window's monitor; without them they end at once.
    explicit TParameterForm(QWidget* parent = nullptr, dalmet::Station* station = nullptr,
                            dalmet::DebugMonitor* debugMonitor = nullptr);
    ~TParameterForm() override;

    dalmet::Station* station() const { return station_; }
    // The program-wide Custom Outputs level (the port dialog holds it);
    // unset: 1.
    std::function<int()> customOutputsLevel;
    // The print-mode lists copied in when the editor opens (the hidden lists
    // window holds them); unset: the built-in lists.
    std::function<QStringList()> printMode1Items;
    std::function<QStringList()> printMode2Items;
    // Opens the editor modally with the file reloaded (F4).
    int execReloaded();

    // The current parameter file; "0" means there is none.
    QString FileName = QStringLiteral("0");
    // Set by the main window before it shows the editor: reload the file.
    bool ReloadRequest = false;
    // The fieldbus debug monitor runs (cleared when the editor closes).
    bool DebugMonitorRunning = false;
    // The fieldbus debug monitor (ParamsDebug.cpp): its START/STOP button, and
    // the stop that Upload and Download run first. True when it was running.
    void DebugAnyBusClick();
    bool stopDebugMonitorForTransfer();
    // The monitor's flag, button caption and reply line (DebugMonitorView).
    bool debugFlag() const override { return DebugMonitorRunning; }
    void setDebugFlag(bool running) override { DebugMonitorRunning = running; }
    QString debugCaption() const override;
    void setDebugCaption(const QString& caption) override;
    void setDebugLine(const QString& line) override;

    // Controls the main window's ParameterTimer writes into.
    QLineEdit* TimeTicker = nullptr; // read-only clock over the Time list
    QComboBox* TimeEdit = nullptr;   // 0 "24 hour", 1 "12hr AM/PM"

    dalmet::ParameterEditorSession& session() { return *session_; }

    // Window events and the button bar.
    void FormShow();
    void FileNewClick();
    void FileOpenClick();
    void FileSaveClick();
    void FileSaveAsClick();
    void FileUploadClick();
    void FileDownloadClick();
    bool offerSaveAndRequireFile();
    // Compare with the indicator, and restore a backup (ParamsCompare.cpp):
    // both through the compare window and its safe download.
    void FileCompareClick();
    void FileRestoreClick();
    void ScreenCloseClick();
    // The close request (Exit, close box, Escape): true when the window may close.
    bool FormCloseQuery();

    // Change handlers.
    void ParameterChanged();
    void TimeEditChange();
    void RadioLBClick();
    void PrimaryUnitsChange();
    void PrintModeChange();
    // Refreshes the clock in the format the Time list chooses.
    void showTime();

    // Configuration page.
    QLineEdit* DateEdit = nullptr;
    // The PC's clock that the Time and Date fields show (the manual's pictures
    // give a fixed one).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    QComboBox* DisplayRate = nullptr;
    QComboBox* ZeroRange = nullptr;
    QComboBox* SleepMode = nullptr;
    QComboBox* BackLight = nullptr;
    QComboBox* TimeInSeconds = nullptr;
    QComboBox* OperatingMode = nullptr;
    QCheckBox* RadioLB = nullptr;
    QCheckBox* RadioOZ = nullptr;
    QCheckBox* RadioLBOZ = nullptr;
    QCheckBox* RadioKG = nullptr;
    QCheckBox* RadioGM = nullptr;
    QCheckBox* RadioCustom = nullptr;
    QGroupBox* CustomGroup = nullptr;
    QLineEdit* CustomName = nullptr;
    QLineEdit* CustomFactor = nullptr;
    QComboBox* CustomResolution = nullptr;
    QComboBox* Interface1 = nullptr;
    QComboBox* PrintMode1 = nullptr;
    QComboBox* Com1Baud = nullptr;
    QComboBox* Com1DataBits = nullptr;
    QComboBox* Com1Parity = nullptr;
    QComboBox* Com1StopBits = nullptr;
    QComboBox* Interface2 = nullptr;
    QComboBox* PrintMode2 = nullptr;
    QComboBox* Com2Baud = nullptr;
    QComboBox* Com2DataBits = nullptr;
    QComboBox* Com2Parity = nullptr;
    QComboBox* Com2StopBits = nullptr;

    // Calibration page.
    QLineEdit* ScaleCapacity = nullptr;
    QComboBox* PrimaryUnits = nullptr;
    QComboBox* AZTracking = nullptr;
    QComboBox* MotionBand = nullptr;
    QComboBox* DivisionSize = nullptr;
    QComboBox* Filter = nullptr;
    QComboBox* AutoTareMode = nullptr;

    // FieldBus / 4-20mA page.
    QLineEdit* NEBusID = nullptr;
    QComboBox* NEBusBaud = nullptr;
    QComboBox* NEBusType = nullptr;
    QComboBox* NEBusEndian = nullptr;
    QRadioButton* NEFieldBus = nullptr;
    QRadioButton* NEEthernet = nullptr;
    QComboBox* _4to20_Enabled = nullptr;
    QLineEdit* _4to20_Low = nullptr;
    QLineEdit* _4to20_High = nullptr;
    QComboBox* _4to20_Mode = nullptr;
    QLineEdit* Setpoint1 = nullptr;
    QLineEdit* Setpoint2 = nullptr;
    QPushButton* DebugAnyBus = nullptr;
    QLineEdit* DebugList = nullptr;

    // The custom output designer.
    CustomOutputPage* CustomOutput = nullptr;
    // The "&Format Ticket" page: the ticket designer.
    TTicketPage* TicketPage = nullptr;

    QTabWidget* Pages = nullptr;
    QWidget* ConfigurationPage = nullptr;
    QLabel* ErrorPanel = nullptr;
    QPushButton* FileNew = nullptr;
    QPushButton* FileOpen = nullptr;
    QPushButton* FileSave = nullptr;
    QPushButton* FileSaveAs = nullptr;
    QPushButton* FileUpload = nullptr;
    QPushButton* FileDownload = nullptr;
    QPushButton* FileCompare = nullptr;
    QPushButton* FileRestore = nullptr;
    QPushButton* ScreenClose = nullptr;
    // The compare window last opened, while it is open.
    QPointer<CompareWindow> LastCompareWindow;

    // Transfer dialog (ParamsTransfer.cpp): the red status panel laid over
    // the pages while an upload or a download runs.
    QFrame* TransferPanel = nullptr;
    QTextEdit* TransferStatus = nullptr;
    QPushButton* TransferButton = nullptr; // "Cancel" while running, "OK" when ended
    QWidget* BackPanel = nullptr;          // holds the pages; disabled while the panel shows
    void TransferButtonClick();
    // Cancel of the running transfer: "Action Cancelled" in the dialog, and
    // an indicator in PC mode gets NAK and nothing more. Not taken (false)
    // while the download's text is on its way: it cannot be called back.
    bool cancelTransfer();
    // Whether the dialog offers Cancel now.
    bool transferCancelOffered() const;
    int waitForPcMode(const QString& passText);
    bool openPcMode(const QString& what, int* remaining);
    QStringList transferStatusLines() const { return transferLines_; }
    // The transfer dialog keeps its newest lines only.
    static constexpr qsizetype kMaxTransferLines = 200;
    // The dialog shows a transfer under way (its button reads Cancel).
    bool transferRunning() const;
    // TransferDialog.
    void showTransferStatus(bool open, bool closing, const QString& text, bool replaceLast) override;
    bool abandoned() const override { return !isVisible(); }
    void cancelWithheld(int ms) override;
    void serveMessages() override;
    dalmet::transfer::UploadFallbacks uploadFallbacks() const override;
    // What a download takes from the editor rather than from the file.
    dalmet::transfer::DownloadEditorState downloadEditorState() const;

    // ParameterEditorView (public for tests and the transfer dialog).
    dalmet::ParameterSet currentValues() const override;
    void showValues(const dalmet::ParameterSet& values) override;

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setTitle(const QString& title) override;
    void setBusy(bool busy) override;
    void showLoadFailure(const QString& text) override;
    void showDefaultPages() override;
    void beforeSave() override;

    QWidget* buildConfigurationPage();
    QWidget* buildCalibrationPage();
    QWidget* buildFieldBusPage();
    QWidget* buildCustomOutputPage();
    QWidget* buildTicketPage();
    QWidget* buildButtonBar();
    void connectChangeHandlers();
    void fillPrintModeLists();
    void fillDivisionList(int primaryUnit);
    void showKeptPages(const dalmet::ParameterSet& values);
    void placeTimeTicker();
    void buildTransferPanel();
    void placeTransferPanel();
    void storeUpload();
    // The dialog ended with the user's Cancel ("Action Cancelled" is its last line).
    bool endedByCancel() const;
    void openCompareWindow(const dalmet::SafeDownloadRequest& request);
    dalmet::transfer::TransferExchange* exchange() const;
    dalmet::Station* const station_;
    dalmet::DebugMonitor* const debugMonitor_;
    QStringList transferLines_;
    // Offers Cancel again when the download's text has had its time.
    QTimer* cancelReturns_ = nullptr;

    dalmet::ParameterSet shown_; // values of the pages that have no controls yet
    std::vector<dalmet::ui::ParameterControl> parameterControls_;
    std::unique_ptr<dalmet::ParameterEditorSession> session_;
};
