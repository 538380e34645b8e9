#pragma once
// The custom output designer without its widgets: the two working
// definitions (TempCom1 for COM1, TempCom2 for COM2), the output being edited,
// the loaded and built stream formats, the item grid's rows, what the
// Settings, Weights and Tokens tabs show, and the character-box and template
// choices. The Custom Output page shows this state and forwards its events
// here; every rule lives in this class so that tests reach it directly.
#include "customoutput/OutputControls.h"
#include "customoutput/StreamFormat.h"

#include <QObject>
#include <QStringList>

#include <optional>

namespace dalmet::customoutput {

// What the designer needs from the parameter editor around it.
class DesignerHost {
public:
    virtual ~DesignerHost() = default;
    virtual bool isModified() const = 0;
    virtual void setModified(bool on) = 0;
    // A change made by the user: sets the modified flag unless the editor is
    // filling its controls.
    virtual void changed() = 0;
    virtual bool isLoading() const = 0;
    // The COM1 print mode on the Configuration page (index, -1 for none).
    virtual int com1PrintMode() const = 0;
    // Primary Units and Division Size on the Calibration page (indexes).
    virtual int primaryUnit() const = 0;
    virtual int divisionIndex() const = 0;
};

// Columns of the item grid.
enum GridColumn { ItemColumn = 0, DataTypeColumn = 1, ValueColumn = 2 };
enum class GridMenu { None, Type, Auto };
// What "Entry" of the control-character menu asks the page to do.
enum class CharEntryAction { TypeIntoBox, FocusToken, Nothing };

class CustomOutputDesigner : public QObject {
    Q_OBJECT
public:
    explicit CustomOutputDesigner(DesignerHost& host, QObject* parent = nullptr);

    static constexpr int kFileJustRead = 3; // LoadCustomOutput's "a file has just been read"

    // The working definitions and the output being edited (0 COM1, 1 COM2).
    QStringList TempCom1;
    QStringList TempCom2;
    const QStringList& definition(int output) const { return output == 1 ? TempCom2 : TempCom1; }
    int currentOutput() const { return current_; }

    // The "Custom Outputs" level of the port settings: only with 2 is the
    // COM1/COM2 selector shown and COM2 edited.
    void setCustomOutputs(int count) { customOutputs_ = count; }
    bool selectorShown() const { return customOutputs_ == 2; }

    // What the tabs show. The page writes the user's changes here before it
    // calls the matching handler.
    OutputControls& controls() { return controls_; }
    const OutputControls& controls() const { return controls_; }

    QString loadedFormat;
    QString builtFormat;
    QString preview() const { return preview_; }

    // ---- definitions ----
    // A parameter file was read (also New, which reads the factory set): both
    // lists are replaced (COM2 copies COM1 when it has no lines), COM1 is
    // loaded and the Build page rebuilt.
    void readDefinitions(const QStringList& com1, const QStringList& com2);
    bool LoadCustomOutput(int output);
    bool StoreCustomOutput(int output);
    // The working list of an output as a save would leave it: the output
    // being edited gets the tabs' unsaved changes. The lists stay as they are.
    QStringList definitionWithEdits(int output) const;
    // Before the editor saves: brings the working list of the output being
    // edited up to date when there are unsaved changes.
    void prepareSave();

    // ---- item grid (rows counted from 1, as the grid shows them) ----
    const StreamRows& rows() const { return rows_; }
    const StreamRow& row(int r) const { return rows_[size_t(r - 1)]; }
    int selectedRow() const { return selectedRow_; }
    int selectedColumn() const { return selectedColumn_; }
    void ParseStreamFormat();
    void BuildStreamFormat();
    void RefreshStreamGrid();
    // Whether the cell can be typed into: the Value column of a Text or empty row.
    bool cellEditable(int column, int r) const;
    // Whether the stream format stays within 511 characters with value typed into row r.
    bool fitsTyped(int r, const QString& value) const;
    // Says that a change was refused because of the 511 characters.
    void refuseLength();
    // Says why a change was refused.
    void refuse(const QString& why) { Q_EMIT refused(why); }
    // The stream format read for this output holds what the grid cannot
    // show (items past 511 characters or after the 64th, unknown letters,
    // stray characters): until the user changes the output, its stream
    // format is stored as read.
    bool formatCut() const { return keptFormat_.has_value(); }
    // The items the grid leaves out at the end.
    QStringList cutItems() const { return loss_.forLength + loss_.pastRows; }
    const FormatLoss& formatLoss() const { return loss_; }
    // Before a change that would store the shorter stream format: asks the
    // user, naming what is dropped. True when the change may go ahead (also
    // when nothing is cut).
    bool confirmCut();
    // Returns whether the new cell can be edited in place.
    bool OutputGridSelectCell(int column, int r);
    // A click in the grid: which item menu to open, if any.
    GridMenu OutputGridClick();
    // An entry of PopUp_Type or PopUp_Auto (by its index in that menu). False
    // when it would take the stream format past 511 characters.
    bool TypeClicked(GridMenu menu, int entry);
    bool TextClicked();
    bool OutputGridSetEditText(int column, int r, const QString& text);
    void OutputGridExit();
    void DelimitedClick();

    // ---- wrappers and tokens ----
    void OutputSettingChange();
    std::optional<Wrapper> activeBox() const { return activeBox_; }
    std::optional<int> activeToken() const { return activeToken_; }
    void Char_TextClick(Wrapper box);
    void Tokens_Enter(int token);
    // An entry of PopUp_Char, counted from 1 (1 to 32).
    void PopupItemClick(int n);
    CharEntryAction CharEntryClick();
    // The character typed into CharEdit; returns whether CharEdit is hidden now.
    bool CharEditChange(const QString& text);
    void CharEditExit();
    void PollStr_TextExit();
    void SetCharCode(int code);

    // A choice in the COM selector; false when nothing was switched.
    bool ComBoxClick(int index);

    // ---- templates ----
    std::optional<int> chosenTemplate() const { return chosenTemplate_; }
    void DefaultStringClick(int tag);
    void VerifyDefault_ButtonClick(bool ok);
    void LoadDefaultTemplate(int tag);

Q_SIGNALS:
    void controlsChanged();      // the tabs show controls() again
    void rowsChanged();          // the grid shows rows() again
    void previewChanged();       // preview() changed
    void gridRefreshed();        // the Build page was rebuilt: ASCII button back, Settings tab to the front
    void outputSelected(int output); // the selector shows this output
    void refused(const QString& why);
    void templatePanelShown(bool shown);

private:
    StreamRow& rowAt(int r) { return rows_[size_t(r - 1)]; }
    bool validRow(int r) const { return r >= 1 && r <= kMaxItems; }
    // Puts brackets around a literal typed without them.
    void wrapRow(int r);
    bool fitsWith(int r, const StreamRow& changed) const;
    void writeScratchFile(const QStringList& lines, bool* ok);

    DesignerHost& host_;
    int current_ = 0;
    int customOutputs_ = 1;
    OutputControls controls_;
    StreamRows rows_;
    QString preview_;
    int selectedRow_ = 0;
    int selectedColumn_ = 0;
    std::optional<Wrapper> activeBox_;
    std::optional<int> activeToken_;
    std::optional<int> chosenTemplate_;
    std::optional<QString> keptFormat_; // the stream format as read, while the grid shows it cut
    FormatLoss loss_;                   // what the grid leaves out of it
};

extern const QString kTooLongMessage;
// The question before a cut: the output (0 COM1, 1 COM2), the length read
// and the items that would be dropped.
QString cutQuestion(int output, int length, const QStringList& dropped);
// The question before a change drops what the grid does not show of the
// stream format read (cutQuestion when it is only too long).
QString lossQuestion(int output, int length, const FormatLoss& loss);

} // namespace dalmet::customoutput
