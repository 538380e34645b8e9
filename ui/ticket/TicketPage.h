#pragma once
// The "&Format Ticket" page of the parameter editor: the layout page with
// the eleven page texts, the print preview, the field grid, and on the right
// the " Printer ", " Ticket Size " and " Margins " groups. The layout itself
// lives in dalmet::ticket::TicketLayout; this page shows it and forwards the
// events of its controls.
#include "params/ParameterSet.h"
#include "ticket/PageSetup.h"
#include "ticket/TicketLayout.h"

#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class SampleTicketView;
class TFieldGrid;
class TicketPaper;

namespace dalmet {
class ParameterEditorSession;
}

class TTicketPage : public QWidget {
    Q_OBJECT
public:
    TTicketPage(dalmet::ParameterEditorSession& session, QWidget* parent = nullptr);

    // ---- hooks of the parameter editor ----
    // Puts a parameter set's ticket values on the page: the printer settings,
    // the metrics, every field (grid and page) and the page size. The editor
    // calls it for the factory defaults and after reading a file.
    void showValues(const dalmet::ParameterSet& values);
    // Fills the ticket values of a set from the page, as a save writes them.
    void storeValues(dalmet::ParameterSet* values) const;
    // The editor was shown, or the page entered: no grid cell is selected.
    void clearGridSelection();
    // The page became the current page.
    void enterPage();

    // ---- handlers ----
    void PrinterClick();
    void ParameterChanged();
    void LinesPerInchChange();
    void CharWidthChange();
    void PaperSettingsChange();
    void PaperSettingsExit(QLineEdit* edit);
    void applyPageSettings();

    // The screen's pixels per inch (the page is drawn at this scale).
    void setPixelsPerInch(int ppi);
    dalmet::ticket::TicketLayout& layout() { return layout_; }
    const dalmet::ticket::TicketLayout& layout() const { return layout_; }

    // " Printer "
    QComboBox* Printer = nullptr;
    QComboBox* LinesPerInch = nullptr;
    QLineEdit* CharWidth = nullptr;
    QComboBox* Inhibit = nullptr;
    // " Ticket Size "
    QLineEdit* EditHeight = nullptr;
    QLineEdit* EditWidth = nullptr;
    // " Margins "
    QLineEdit* EditTop = nullptr;
    QLineEdit* EditLeft = nullptr;
    QLineEdit* EditBottom = nullptr;
    QLineEdit* EditRight = nullptr;

    TFieldGrid* FieldGrid = nullptr;
    TicketPaper* Paper = nullptr;
    // Below the page: names the fields that lie off the paper.
    QLabel* OffPageStatus = nullptr;
    QScrollArea* PageScroll = nullptr;
    SampleTicketView* Preview = nullptr;
    QScrollArea* PreviewScroll = nullptr;

private:
    QWidget* buildPrinterGroups();
    dalmet::ticket::PageTexts pageTexts() const;
    // The six size and margin edits, in the order of PageTexts.
    std::array<QLineEdit*, 6> paperEdits() const;
    // The text a save writes for one of them: as it stands unless the user
    // edited it, so a file opened and saved keeps its own spelling.
    QString paperTextToSave(const QLineEdit* edit) const;
    void refreshAll();
    void refreshPreview();
    void refreshOffPageStatus();

    dalmet::ParameterEditorSession& session_;
    dalmet::ticket::TicketLayout layout_;
    std::array<bool, 6> paperEdited_{}; // by the user since the values were shown
};
