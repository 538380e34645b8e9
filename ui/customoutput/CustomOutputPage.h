#pragma once
// The Custom Output page of the parameter editor: the COM1/COM2 selector and
// the tabs Build (item grid and preview), Settings, Tokens, Weights and Load
// (templates). The page shows the state of a CustomOutputDesigner and
// forwards every event to it; it holds no rules of its own.
#include "customoutput/Designer.h"

#include <QLabel>
#include <QWidget>

#include <array>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace dalmet {
class ParameterEditorSession;
}

namespace dalmet::ui {
class OutputGridModel;

// A wrapper's character box: a small sunken text that opens the control-character
// menu when clicked (or when Space or Enter is pressed on it).
class CharBox : public QLabel {
    Q_OBJECT
public:
    explicit CharBox(QWidget* parent);
Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
} // namespace dalmet::ui

class CustomOutputPage : public QWidget, private dalmet::customoutput::DesignerHost {
    Q_OBJECT
public:
    // printMode1, primaryUnits and divisionSize are the editor's lists that
    // choose the item menu and the templates' fixed decimal places.
    CustomOutputPage(dalmet::ParameterEditorSession& session, QComboBox* printMode1, QComboBox* primaryUnits,
                     QComboBox* divisionSize, QWidget* parent = nullptr);
    ~CustomOutputPage() override;

    dalmet::customoutput::CustomOutputDesigner& designer() { return designer_; }

    // Hooks of the parameter editor.
    // Shown with the reload request: the selector only with 2 custom outputs.
    void setCustomOutputs(int count);
    // A parameter file was read, or New applied the factory set.
    void showDefinitions(const QStringList& com1, const QStringList& com2);
    // Before a save: the edited output's working list is brought up to date.
    void prepareSave();
    // The working definition of COM1 (0) or COM2 (1).
    QStringList definition(int output) const { return designer_.definition(output); }
    // The same with the page's unsaved edits stored, as a save would store them.
    QStringList definitionWithEdits(int output) const { return designer_.definitionWithEdits(output); }

    // Above the tabs.
    QComboBox* ComBox = nullptr;
    QTabWidget* Tabs = nullptr;
    QWidget* BuildTab = nullptr;
    QWidget* SettingsTab = nullptr;
    QWidget* TokensTab = nullptr;
    QWidget* WeightsTab = nullptr;
    QWidget* LoadTab = nullptr;

    // Build.
    QTableView* OutputGrid = nullptr;
    QLabel* OutputStringLabel = nullptr;
    QLabel* OutputWarning = nullptr; // says why a change to the grid was refused
    QMenu* PopUp_Type = nullptr;
    QMenu* PopUp_Auto = nullptr;

    // Settings.
    QComboBox* Checksum = nullptr;
    QComboBox* Delimited = nullptr;
    QComboBox* HdwHandShaking = nullptr;

    // Weights.
    QLineEdit* Weight_Digits = nullptr;
    QComboBox* Leading_Zeroes = nullptr;
    QComboBox* Justify = nullptr;
    QComboBox* Decimal_Point = nullptr;
    QLineEdit* Fixed_Decimals = nullptr;
    QCheckBox* Include_Polarity = nullptr;
    QComboBox* Positive_Token = nullptr;
    QComboBox* Negative_Token = nullptr;

    // Tokens.
    QGroupBox* WrappersGroup = nullptr;
    QComboBox* Poll_Token = nullptr;
    QComboBox* Start_Token = nullptr;
    QComboBox* Stop_Token = nullptr;
    QComboBox* Block_Token = nullptr;
    dalmet::ui::CharBox* PollChar_Text = nullptr;
    dalmet::ui::CharBox* StartChar_Text = nullptr;
    dalmet::ui::CharBox* StopChar_Text = nullptr;
    dalmet::ui::CharBox* BlockChar_Text = nullptr;
    QLineEdit* PollStr_Text = nullptr;
    QLabel* PollStrExample = nullptr;
    QLineEdit* CharEdit = nullptr;
    QLineEdit* Primary_Token = nullptr;
    QLineEdit* Secondary_Token = nullptr;
    QLineEdit* Gross_Token = nullptr;
    QLineEdit* Tare_Token = nullptr;
    QLineEdit* Net_Token = nullptr;
    QLineEdit* Motion_Token = nullptr;
    QLineEdit* Capacity_Token = nullptr;
    QLineEdit* OK_Token = nullptr;
    QLineEdit* Invalid_Token = nullptr;
    QPushButton* AscIIButton = nullptr;
    QMenu* PopUp_Char = nullptr;

    // Load.
    QRadioButton* NorvaneDefault = nullptr;
    QRadioButton* ToledoDefault = nullptr;
    QRadioButton* CardinalDefault = nullptr;
    QRadioButton* WeightronixDefault = nullptr;
    QRadioButton* CondecDefault = nullptr;
    QRadioButton* PLCDefault = nullptr;
    QRadioButton* PowerShipDefault = nullptr;
    QFrame* VerifyDefault_Panel = nullptr;
    QPushButton* VerifyDefault_OK = nullptr;
    QPushButton* VerifyDefault_Cancel = nullptr;

    // The character box of a wrapper, and the token edit of a token (order of
    // dalmet::customoutput::TokenEdit).
    dalmet::ui::CharBox* charBox(dalmet::customoutput::Wrapper w) const;
    QComboBox* wrapperList(dalmet::customoutput::Wrapper w) const;
    QLineEdit* tokenEdit(int token) const { return tokenEdits_[size_t(token)]; }

    // Event handlers (public so that tests can drive them as the widgets do).
    void OutputGridClick();
    void Token_Click(dalmet::customoutput::Wrapper w);
    void Char_TextClick(dalmet::customoutput::Wrapper w);
    void AscIIButtonClick();
    void ComBoxClick(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // DesignerHost
    bool isModified() const override;
    void setModified(bool on) override;
    void changed() override;
    bool isLoading() const override;
    int com1PrintMode() const override;
    int primaryUnit() const override;
    int divisionIndex() const override;

    QWidget* buildBuildTab();
    QWidget* buildSettingsTab();
    QWidget* buildWeightsTab();
    QWidget* buildTokensTab();
    QWidget* buildLoadTab();
    void connectSettings();
    void connectTokens();
    void connectGrid();

    // Shows the designer's controls in the widgets.
    void showControls();
    void showPreview();
    void gridRefreshed();
    void openItemMenu();
    void popUpBeside(QMenu* menu, QWidget* widget, const QRect& rect);
    void showTemplatePanel(bool shown);
    void placeAsciiButton(QLineEdit* edit);
    void typeMenuChosen(dalmet::customoutput::GridMenu menu, int entry);
    void charMenuChosen(int entry);
    void focusChanged(QWidget* old, QWidget* now);
    bool insideGrid(QWidget* w) const;

    dalmet::ParameterEditorSession& session_;
    QComboBox* printMode1_;
    QComboBox* primaryUnits_;
    QComboBox* divisionSize_;
    dalmet::customoutput::CustomOutputDesigner designer_;
    dalmet::ui::OutputGridModel* gridModel_ = nullptr;
    std::array<QLineEdit*, dalmet::customoutput::kTokenCount> tokenEdits_{};
    std::array<QRadioButton*, 7> templateButtons_{};
    bool syncing_ = false; // the widgets are being filled from the designer
};
