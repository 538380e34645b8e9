// The Custom Output page: the selector, the Settings and Weights tabs, and
// showing the designer's state in the widgets. The Build, Tokens and Load
// tabs have files of their own.
#include "ui/customoutput/CustomOutputPage.h"

#include "params/EditorSession.h"
#include "ui/ParamsControls.h"
#include "ui/customoutput/OutputGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using dalmet::ui::limitedEdit;
using dalmet::ui::pickList;
using dalmet::ui::selectIndex;
using namespace dalmet::customoutput;

namespace dalmet::ui {

// A QLabel takes no focus by itself. StrongFocus accepts it by Tab as well as by click, and
// without it keyPressEvent would not be reached from the keyboard.
CharBox::CharBox(QWidget* parent)
    : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    // The width is measured from a wide bracketed caption in the current font, so the box does not
    // shrink to a sliver when its text is short or empty.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("[WW]")) + 12);
}

// The signal goes out on the press, not the release, and for whichever mouse button was used.
void CharBox::mousePressEvent(QMouseEvent* e)
{
    QLabel::mousePressEvent(e);
    Q_EMIT clicked();
}

// Keys other than the three that open the menu go on to QLabel, so the box does not swallow them.
void CharBox::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        Q_EMIT clicked();
    else
        QLabel::keyPressEvent(e);
}

} // namespace dalmet::ui

namespace {

QFormLayout* formIn(QGroupBox* group)
{
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return form;
}

// A tab page that holds its groups at the top left.
QWidget* tabPage(const std::initializer_list<QWidget*>& groups, QVBoxLayout** column = nullptr)
{
    auto* page = new QWidget;
    auto* outer = new QHBoxLayout(page);
    auto* col = new QVBoxLayout;
    // The groups may come without a parent. They become children of the page, and are deleted with
    // it, once their column joins the page's layout through addLayout below.
    for (QWidget* g : groups)
        col->addWidget(g);
    col->addStretch();
    outer->addLayout(col);
    outer->addStretch();
    // The column is handed back on request. Its stretch is already in place, so a widget appended
    // by the caller lands below the stretch, at the bottom of the page.
    if (column)
        *column = col;
    return page;
}

} // namespace

// The designer gets the page as its host while the page is still being built. The session and the
// three lists are declared before designer_ and so are set by then, but every widget pointer is
// still null until the tabs are built below.
CustomOutputPage::CustomOutputPage(dalmet::ParameterEditorSession& session, QComboBox* printMode1,
                                   QComboBox* primaryUnits, QComboBox* divisionSize, QWidget* parent)
    : QWidget(parent)
    , session_(session)
    , printMode1_(printMode1)
    , primaryUnits_(primaryUnits)
    , divisionSize_(divisionSize)
    , designer_(*this)
{
    setObjectName(QStringLiteral("CustomOutputPage"));
    auto* layout = new QVBoxLayout(this);

    ComBox = pickList(this, "ComBox", {QStringLiteral("COM1 - Custom Format"), QStringLiteral("COM2 - Custom Format")});
    ComBox->setCurrentIndex(0);
    ComBox->hide();
    ComBox->setEnabled(false);
    auto* top = new QHBoxLayout;
    top->addWidget(ComBox);
    top->addStretch();
    layout->addLayout(top);

    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("CustomOutputTabs"));
    // All tabs are built before anything is connected or shown, because the connect functions and
    // showControls use the widgets of several tabs without checking for null.
    BuildTab = buildBuildTab();
    SettingsTab = buildSettingsTab();
    TokensTab = buildTokensTab();
    WeightsTab = buildWeightsTab();
    LoadTab = buildLoadTab();
    Tabs->addTab(BuildTab, QStringLiteral("    &Build     "));
    Tabs->addTab(SettingsTab, QStringLiteral("  S&ettings   "));
    Tabs->addTab(TokensTab, QStringLiteral("   To&kens    "));
    Tabs->addTab(WeightsTab, QStringLiteral("   &Weights     "));
    Tabs->addTab(LoadTab, QStringLiteral("    &Load     "));
    layout->addWidget(Tabs, 1);

    // The activated signal comes from a choice by the user and not from setCurrentIndex, so moving
    // the selector in code does not arrive here as a switch.
    connect(ComBox, &QComboBox::activated, this, &CustomOutputPage::ComBoxClick);
    connect(&designer_, &CustomOutputDesigner::controlsChanged, this, &CustomOutputPage::showControls);
    connect(&designer_, &CustomOutputDesigner::previewChanged, this, &CustomOutputPage::showPreview);
    connect(&designer_, &CustomOutputDesigner::gridRefreshed, this, &CustomOutputPage::gridRefreshed);
    connect(&designer_, &CustomOutputDesigner::outputSelected, this, [this](int output) {
        const bool was = syncing_;
        syncing_ = true;
        ComBox->setCurrentIndex(output);
        syncing_ = was;
    });
    // The reason stays visible until the designer reports a new preview, when showPreview clears
    // it.
    connect(&designer_, &CustomOutputDesigner::refused, this, [this](const QString& why) {
        OutputWarning->setText(why);
        OutputWarning->show();
        QApplication::beep();
    });
    connect(&designer_, &CustomOutputDesigner::templatePanelShown, this, &CustomOutputPage::showTemplatePanel);
    connectSettings();
    connectTokens();
    connectGrid();
    connect(qApp, &QApplication::focusChanged, this, &CustomOutputPage::focusChanged);
    // The first fill comes last, with the connections already live. The syncing_ flag set inside
    // keeps it from being taken for the user's edits.
    showControls();
}

// The child widgets are deleted by the QWidget base, after this class's own members are gone.
// Focus moving between them at that point would still reach focusChanged, so the application's
// signals are cut off first.
CustomOutputPage::~CustomOutputPage() { disconnect(qApp, nullptr, this, nullptr); }

// ---- hooks of the parameter editor ----

void CustomOutputPage::setCustomOutputs(int count)
{
    // The designer is told the count first, since selectorShown() is asked right after it to
    // decide about the selector.
    designer_.setCustomOutputs(count);
    ComBox->setVisible(designer_.selectorShown());
    ComBox->setEnabled(designer_.selectorShown());
    // The old value is kept and put back, here and elsewhere, instead of writing false. This may
    // run inside another fill that still needs the flag.
    const bool was = syncing_;
    syncing_ = true;
    ComBox->setCurrentIndex(0);
    syncing_ = was;
}

void CustomOutputPage::showDefinitions(const QStringList& com1, const QStringList& com2)
{
    // No widget is touched here. The page follows the designer through the signals connected in
    // the constructor.
    designer_.readDefinitions(com1, com2);
}

void CustomOutputPage::prepareSave() { designer_.prepareSave(); }

void CustomOutputPage::ComBoxClick(int index)
{
    if (syncing_)
        return;
    // The selector has already moved when this runs, so a refusal must move it back. For example,
    // with COM1 being edited and index 1 picked, a false answer sets the index to currentOutput(),
    // which is 0.
    if (!designer_.ComBoxClick(index)) {
        // Nothing switched: the selector keeps showing the output being edited.
        const bool was = syncing_;
        syncing_ = true;
        ComBox->setCurrentIndex(designer_.currentOutput());
        syncing_ = was;
    }
}

// ---- DesignerHost ----

bool CustomOutputPage::isModified() const { return session_.isModified(); }
void CustomOutputPage::setModified(bool on) { session_.setModified(on); }
void CustomOutputPage::changed() { session_.ParameterChanged(); }
bool CustomOutputPage::isLoading() const { return session_.isLoading(); }
// The editor's lists are optional: a null pointer reads as index 0, the first entry. A list that
// exists but has nothing selected still gives Qt's -1, here and in the two methods below.
int CustomOutputPage::com1PrintMode() const { return printMode1_ ? printMode1_->currentIndex() : 0; }
int CustomOutputPage::primaryUnit() const { return primaryUnits_ ? primaryUnits_->currentIndex() : 0; }
int CustomOutputPage::divisionIndex() const { return divisionSize_ ? divisionSize_->currentIndex() : 0; }

// ---- Settings and Weights ----

QWidget* CustomOutputPage::buildSettingsTab()
{
    auto* group = new QGroupBox;
    auto* f = formIn(group);
    Checksum = pickList(group, "Checksum", noYesItems());
    Delimited = pickList(group, "Delimited", noYesItems());
    f->addRow(QStringLiteral("Checksum"), Checksum);
    f->addRow(QStringLiteral("Delimited"), Delimited);

    auto* hand = new QGroupBox(QStringLiteral(" Hardware Hand Shaking "));
    auto* hl = new QHBoxLayout(hand);
    HdwHandShaking = pickList(hand, "HdwHandShaking", handshakingItems());
    hl->addWidget(HdwHandShaking);
    hl->addWidget(new QLabel(QStringLiteral("(for future use)"), hand));
    return tabPage({group, hand});
}

QWidget* CustomOutputPage::buildWeightsTab()
{
    auto* weight = new QGroupBox(QStringLiteral(" Weight "));
    auto* wf = formIn(weight);
    Weight_Digits = limitedEdit(weight, "Weight_Digits", 1);
    Leading_Zeroes = pickList(weight, "Leading_Zeroes", noYesItems());
    Justify = pickList(weight, "Justify", justifyItems());
    Decimal_Point = pickList(weight, "Decimal_Point", decimalPointItems());
    Fixed_Decimals = limitedEdit(weight, "Fixed_Decimals", 1);
    wf->addRow(QStringLiteral("Weight Digits"), Weight_Digits);
    wf->addRow(QStringLiteral("Leading Zeroes"), Leading_Zeroes);
    wf->addRow(QStringLiteral("Justify"), Justify);
    wf->addRow(QStringLiteral("Decimal Point"), Decimal_Point);
    wf->addRow(QStringLiteral("Fixed Decimals"), Fixed_Decimals);

    auto* polarity = new QGroupBox(QStringLiteral(" Polarity "));
    auto* pf = formIn(polarity);
    Include_Polarity = new QCheckBox(QStringLiteral("Include Polarity"), polarity);
    Include_Polarity->setObjectName(QStringLiteral("Include_Polarity"));
    Positive_Token = pickList(polarity, "Positive_Token", positiveTokenItems());
    Negative_Token = pickList(polarity, "Negative_Token", negativeTokenItems());
    pf->addRow(Include_Polarity);
    pf->addRow(QStringLiteral("Positive"), Positive_Token);
    pf->addRow(QStringLiteral("Negative"), Negative_Token);
    return tabPage({weight, polarity});
}

// Each widget is tied to one field of the designer's controls by a member pointer. A change by the
// user is stored in that field first and announced with OutputSettingChange afterwards, so the
// designer already holds the new value when it is told.
void CustomOutputPage::connectSettings()
{
    const auto list = [this](QComboBox* box, int OutputControls::*field, bool delimited = false) {
        // currentIndexChanged also fires when code sets the index, hence the syncing_ test in the
        // handler. The field and the flag are captured by value because the handler outlives this
        // function.
        connect(box, &QComboBox::currentIndexChanged, this, [this, field, delimited](int index) {
            if (syncing_)
                return;
            designer_.controls().*field = index;
            designer_.OutputSettingChange();
            if (delimited)
                designer_.DelimitedClick(); // the preview shows the new delimiter at once
        });
    };
    list(Checksum, &OutputControls::checksum);
    list(Delimited, &OutputControls::delimited, true);
    list(HdwHandShaking, &OutputControls::handshaking);
    list(Leading_Zeroes, &OutputControls::leadingZeroes);
    list(Justify, &OutputControls::justify);
    list(Decimal_Point, &OutputControls::decimalPoint);
    list(Positive_Token, &OutputControls::positiveToken);
    list(Negative_Token, &OutputControls::negativeToken);

    // The text is passed on as it stands after every keystroke, including an empty one. Nothing
    // here turns it into a number.
    const auto edit = [this](QLineEdit* e, QString OutputControls::*field) {
        connect(e, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            if (syncing_)
                return;
            designer_.controls().*field = text;
            designer_.OutputSettingChange();
        });
    };
    edit(Weight_Digits, &OutputControls::weightDigits);
    edit(Fixed_Decimals, &OutputControls::fixedDecimals);
    // toggled also fires on setChecked, so showControls would trigger this handler if syncing_
    // were not set.
    connect(Include_Polarity, &QCheckBox::toggled, this, [this](bool on) {
        if (syncing_)
            return;
        designer_.controls().includePolarity = on;
        designer_.OutputSettingChange();
    });
}

// ---- showing the designer's state ----

void CustomOutputPage::showControls()
{
    // Nearly every call below makes a widget signal a change. With syncing_ on, the handlers
    // return at once; without it, merely showing the state would be reported to the designer as
    // edits. Restoring the old value matters when calls nest: writing false here would let the
    // rest of an outer fill through.
    const bool was = syncing_;
    syncing_ = true;
    const OutputControls& c = designer_.controls();
    selectIndex(Checksum, c.checksum);
    selectIndex(Delimited, c.delimited);
    selectIndex(HdwHandShaking, c.handshaking);
    Weight_Digits->setText(c.weightDigits);
    selectIndex(Leading_Zeroes, c.leadingZeroes);
    Include_Polarity->setChecked(c.includePolarity);
    selectIndex(Decimal_Point, c.decimalPoint);
    Fixed_Decimals->setText(c.fixedDecimals);
    selectIndex(Justify, c.justify);
    selectIndex(Positive_Token, c.positiveToken);
    selectIndex(Negative_Token, c.negativeToken);
    // The handler that calls Token_Click is silent during a fill, so the visibility of the boxes
    // has to be set here from the designer's own answer.
    for (const Wrapper w : {Wrapper::Poll, Wrapper::Start, Wrapper::Stop, Wrapper::Block}) {
        selectIndex(wrapperList(w), c.wrapper[size_t(w)]);
        charBox(w)->setText(c.boxCaption[size_t(w)]);
        charBox(w)->setVisible(c.boxVisible(w));
    }
    // Texts of bytes: 0x80 to 0x9f shown as the character boxes show them.
    PollStr_Text->setText(dalmet::ui::editorText(c.pollString));
    PollStr_Text->setVisible(c.pollStringVisible());
    for (int t = 0; t < kTokenCount; ++t) {
        const QString shown = dalmet::ui::editorText(c.tokens[size_t(t)]);
        // setText moves the cursor to the end and drops the undo history, even for equal text.
        // Skipping it leaves an edit alone if a refresh arrives while the user is typing in the
        // middle of it.
        if (tokenEdits_[size_t(t)]->text() != shown)
            tokenEdits_[size_t(t)]->setText(shown);
    }
    syncing_ = was;
}

void CustomOutputPage::showPreview()
{
    OutputStringLabel->setText(designer_.preview());
    // A new preview means the grid has moved on, so the reason for an earlier refusal no longer
    // applies.
    OutputWarning->clear();
    OutputWarning->hide();
}

void CustomOutputPage::gridRefreshed()
{
    // The ASCII button waits, hidden, beside the first token edit.
    AscIIButton->hide();
    placeAsciiButton(Primary_Token);
    // placeAsciiButton ends by showing the button, so it must be hidden a second time.
    AscIIButton->hide();
    Tabs->setCurrentWidget(SettingsTab);
}

// The rectangle is in the widget's own coordinates. QRect::right() is the last pixel inside, so a
// box 60 wide starting at 0 gives 59 and the menu opens at 61. popup() returns at once; the choice
// arrives later through the menu's triggered signal.
void CustomOutputPage::popUpBeside(QMenu* menu, QWidget* widget, const QRect& rect)
{
    // Menus are opened by code: they appear beside what they act on.
    menu->popup(widget->mapToGlobal(QPoint(rect.right() + 2, rect.top())));
}

// Serves the grid, the token edits, the poll string and CharEdit. Only the keys that open the item
// menu are consumed; focus events are acted on and then still reach their widget.
bool CustomOutputPage::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == OutputGrid && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        const bool opens = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        if (opens && OutputGrid->currentIndex().column() == DataTypeColumn) {
            // The keyboard's way to the item menu.
            OutputGridClick();
            // Returning true keeps the key from the table view, which would otherwise handle it as
            // well.
            return true;
        }
    }
    if (e->type() == QEvent::FocusIn) {
        for (int t = 0; t < kTokenCount; ++t) {
            if (watched == tokenEdits_[size_t(t)]) {
                // The designer learns which token is being edited before the button appears beside
                // it, because AscIIButtonClick asks it for the active token.
                designer_.Tokens_Enter(t);
                placeAsciiButton(tokenEdits_[size_t(t)]);
            }
        }
        if (watched == PollStr_Text)
            PollStrExample->show(); // PollStr_TextEnter
    } else if (e->type() == QEvent::FocusOut) {
        // A menu opening or another program's window taking over is not leaving the edit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        // Without this return, opening the context menu of the poll string would hide the hint and
        // run PollStr_TextExit in the middle of an edit.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return QWidget::eventFilter(watched, e);
        if (watched == PollStr_Text) { // PollStr_TextExit
            PollStrExample->hide();
            CharEdit->hide();
            designer_.PollStr_TextExit();
        } else if (watched == CharEdit) { // CharEditExit
            // This also runs when a typed character sends the focus back to its box, since
            // setFocus there makes CharEdit lose it. The handler hides CharEdit once more
            // afterwards, which then changes nothing.
            CharEdit->hide();
            designer_.CharEditExit();
        }
    }
    return QWidget::eventFilter(watched, e);
}
