// The Tokens tab: the wrapper lists with their character boxes and the
// control-character menu, the poll string, and the units, mode and status
// tokens with their ASCII button.
#include "ui/ParamsControls.h"
#include "ui/customoutput/CustomOutputPage.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using dalmet::ui::CharBox;
using dalmet::ui::byteTextEdit;
using dalmet::ui::limitedEdit;
using dalmet::ui::pickList;
using namespace dalmet::customoutput;

namespace {

// Used twice: as the tool tip of the poll string edit and as the text of the red hint below the
// wrappers.
const char* const kPollHint = "For Poll String, enter control characters as hex values between <> brackets. "
                              "For example: Type <2>W<1C> to send <STX>W<FS>.";

// Menu entries are numbered from 1 when PopUp_Char is filled, so the item at list position
// kControlCharEntries, counted from 0, carries this number.
constexpr int kEntryAction = kControlCharEntries + 1; // "Entry"

// Boxes start hidden. showControls and Token_Click bring one up when the wrapper's choice calls
// for it.
CharBox* charBoxIn(QWidget* parent, const char* name)
{
    auto* box = new CharBox(parent);
    box->setObjectName(QLatin1String(name));
    box->hide();
    return box;
}

} // namespace

// Block is returned after the switch, so every path yields a box. The pointers are null until
// buildTokensTab has created the widgets.
CharBox* CustomOutputPage::charBox(Wrapper w) const
{
    switch (w) {
    case Wrapper::Poll: return PollChar_Text;
    case Wrapper::Start: return StartChar_Text;
    case Wrapper::Stop: return StopChar_Text;
    case Wrapper::Block: break;
    }
    return BlockChar_Text;
}

// Pairs with charBox: loops over the four wrappers use both to reach the widgets of one row.
QComboBox* CustomOutputPage::wrapperList(Wrapper w) const
{
    switch (w) {
    case Wrapper::Poll: return Poll_Token;
    case Wrapper::Start: return Start_Token;
    case Wrapper::Stop: return Stop_Token;
    case Wrapper::Block: break;
    }
    return Block_Token;
}

QWidget* CustomOutputPage::buildTokensTab()
{
    WrappersGroup = new QGroupBox(QStringLiteral(" Wrappers "));
    WrappersGroup->setObjectName(QStringLiteral("WrappersGroup"));
    auto* wg = new QGridLayout(WrappersGroup);
    // The lists and boxes must exist before the loop below, which fetches them through
    // wrapperList() and charBox().
    Poll_Token = pickList(WrappersGroup, "Poll_Token", wrapperItems(Wrapper::Poll));
    Start_Token = pickList(WrappersGroup, "Start_Token", wrapperItems(Wrapper::Start));
    Stop_Token = pickList(WrappersGroup, "Stop_Token", wrapperItems(Wrapper::Stop));
    Block_Token = pickList(WrappersGroup, "Block_Token", wrapperItems(Wrapper::Block));
    PollChar_Text = charBoxIn(WrappersGroup, "PollChar_Text");
    StartChar_Text = charBoxIn(WrappersGroup, "StartChar_Text");
    StopChar_Text = charBoxIn(WrappersGroup, "StopChar_Text");
    BlockChar_Text = charBoxIn(WrappersGroup, "BlockChar_Text");
    PollStr_Text = byteTextEdit(WrappersGroup, "PollStr_Text", 32);
    // Raising the minimum to the maximum fixes the width, so the layout cannot squeeze the edit.
    PollStr_Text->setMinimumWidth(PollStr_Text->maximumWidth());
    PollStr_Text->setToolTip(QLatin1String(kPollHint));
    PollStr_Text->hide();
    // Poll, Start, Stop and Block take rows 0 to 3. The counter is left at 4, the row where the
    // hint is placed across all four columns.
    int row = 0;
    for (const auto& [caption, w] : {std::pair{"Poll", Wrapper::Poll}, std::pair{"Start", Wrapper::Start},
                                     std::pair{"Stop", Wrapper::Stop}, std::pair{"Block", Wrapper::Block}}) {
        wg->addWidget(new QLabel(QLatin1String(caption), WrappersGroup), row, 0, Qt::AlignRight);
        wg->addWidget(wrapperList(w), row, 1);
        wg->addWidget(charBox(w), row, 2, Qt::AlignLeft);
        ++row;
    }
    // The poll string edit takes the place of the poll character box.
    wg->addWidget(PollStr_Text, 0, 2, 1, 2, Qt::AlignLeft);
    wg->setColumnStretch(3, 1);
    PollStrExample = new QLabel(QLatin1String(kPollHint), WrappersGroup);
    PollStrExample->setObjectName(QStringLiteral("PollStrExample"));
    PollStrExample->setWordWrap(true);
    PollStrExample->setStyleSheet(QStringLiteral("color: red; background: #FFFBF0; padding: 3px;"));
    QSizePolicy keep = PollStrExample->sizePolicy();
    keep.setRetainSizeWhenHidden(true); // the wrappers do not jump when it shows
    PollStrExample->setSizePolicy(keep);
    PollStrExample->hide();
    wg->addWidget(PollStrExample, row, 0, 1, 4);
    // CharEdit is a child of the group but is in no layout, because charMenuChosen lays it over
    // whichever box is being filled.
    CharEdit = byteTextEdit(WrappersGroup, "CharEdit", 1);
    CharEdit->setMaximumWidth(QWIDGETSIZE_MAX); // it takes the width of the box it covers
    CharEdit->hide();

    // Builds one titled group and records each edit in tokenEdits_ under its token number. That
    // array is what the signal handlers, showControls and the event filter work from.
    const auto tokenGroup = [this](const char* title, std::initializer_list<std::pair<const char*, int>> edits) {
        auto* group = new QGroupBox(QLatin1String(title));
        auto* g = new QGridLayout(group);
        int r = 0;
        for (const auto& [caption, token] : edits) {
            // The names are looked up by token number, not by place in the group, so their order
            // must match the values of the token constants. Motion, the first row of its group,
            // takes names[MotionToken] and not names[0].
            static const char* const names[kTokenCount] = {"Primary_Token", "Secondary_Token", "Motion_Token",
                                                           "Capacity_Token", "Gross_Token", "Tare_Token",
                                                           "Net_Token", "OK_Token", "Invalid_Token"};
            QLineEdit* edit = byteTextEdit(group, names[token], 8);
            // The filter reports the focus entering an edit, which is what brings the ASCII button
            // to it.
            edit->installEventFilter(this);
            tokenEdits_[size_t(token)] = edit;
            g->addWidget(new QLabel(QLatin1String(caption), group), r, 0, Qt::AlignRight);
            g->addWidget(edit, r, 1);
            ++r;
        }
        // Room for the ASCII button beside the edits.
        g->setColumnMinimumWidth(2, 56);
        g->setColumnStretch(3, 1);
        return group;
    };
    // The three groups together must fill every slot of tokenEdits_, here 2 + 3 + 4 = 9. The loops
    // over kTokenCount use each pointer without a null check.
    QGroupBox* units = tokenGroup(" Units ", {{"Primary", PrimaryToken}, {"Secondary", SecondaryToken}});
    QGroupBox* mode = tokenGroup(" Mode ", {{"Gross", GrossToken}, {"Tare", TareToken}, {"Net", NetToken}});
    QGroupBox* status = tokenGroup(" Status", {{"Motion", MotionToken},
                                               {"Capacity", CapacityToken},
                                               {"OK", OkToken},
                                               {"Invalid", InvalidToken}});
    // These members are second names for the edits in the array, so both must point to the same
    // widgets.
    Primary_Token = tokenEdits_[PrimaryToken];
    Secondary_Token = tokenEdits_[SecondaryToken];
    Motion_Token = tokenEdits_[MotionToken];
    Capacity_Token = tokenEdits_[CapacityToken];
    Gross_Token = tokenEdits_[GrossToken];
    Tare_Token = tokenEdits_[TareToken];
    Net_Token = tokenEdits_[NetToken];
    OK_Token = tokenEdits_[OkToken];
    Invalid_Token = tokenEdits_[InvalidToken];

    // There is one button for all token edits. It starts in the Units group, and placeAsciiButton
    // moves it to the group of the edit in use.
    AscIIButton = new QPushButton(QStringLiteral("ASCII"), units);
    AscIIButton->setObjectName(QStringLiteral("AscIIButton"));
    AscIIButton->setAutoDefault(false);
    // The width stays within the 56 pixels that each token group keeps free to the right of its
    // edits.
    AscIIButton->setFixedWidth(52);
    AscIIButton->hide();

    PopUp_Char = new QMenu(this);
    PopUp_Char->setObjectName(QStringLiteral("PopUp_Char"));
    const QStringList& entries = controlCharMenu();
    // The entry number travels in the action's data: position 0 carries 1, position 1 carries 2.
    // charMenuChosen gets only this number, so a change to the numbering must be matched in
    // kEntryAction.
    for (int i = 0; i < entries.size(); ++i)
        PopUp_Char->addAction(entries[i])->setData(i + 1);

    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(WrappersGroup, 0, 0, 1, 3);
    grid->addWidget(units, 1, 0, Qt::AlignTop);
    grid->addWidget(mode, 1, 1, Qt::AlignTop);
    grid->addWidget(status, 1, 2, Qt::AlignTop);
    // An empty column and row at the far edges take up spare space, which keeps the groups
    // together at the top left.
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(2, 1);
    return page;
}

void CustomOutputPage::connectTokens()
{
    for (const Wrapper w : {Wrapper::Poll, Wrapper::Start, Wrapper::Stop, Wrapper::Block}) {
        connect(wrapperList(w), &QComboBox::currentIndexChanged, this, [this, w](int index) {
            if (syncing_)
                return;
            // The new index is stored and announced before Token_Click adjusts the widgets. During
            // a fill none of this runs, and showControls sets the visibility itself.
            designer_.controls().wrapper[size_t(w)] = index;
            designer_.OutputSettingChange();
            Token_Click(w);
        });
        connect(charBox(w), &CharBox::clicked, this, [this, w] { Char_TextClick(w); });
    }
    for (int t = 0; t < kTokenCount; ++t) {
        connect(tokenEdits_[size_t(t)], &QLineEdit::textChanged, this, [this, t](const QString& text) {
            if (syncing_)
                return;
            // The bytes 0x80 to 0x9f are typed as the characters they are shown as.
            QString bytes;
            // When the text cannot be turned into bytes, the handler stops and the designer keeps
            // the last value that could, although the edit goes on showing what was typed.
            if (!typedBytes(text, &bytes))
                return;
            designer_.controls().tokens[size_t(t)] = bytes;
            designer_.OutputSettingChange();
        });
    }
    connect(PollStr_Text, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (syncing_)
            return;
        QString bytes;
        if (!typedBytes(text, &bytes))
            return;
        // The designer holds the converted bytes and not the typed text; showControls turns them
        // back with editorText.
        designer_.controls().pollString = bytes;
        designer_.OutputSettingChange();
    });
    PollStr_Text->installEventFilter(this);
    CharEdit->installEventFilter(this);
    connect(CharEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (syncing_)
            return;
        // The active box is noted before the designer takes the character, so the place to return
        // the focus to does not depend on what CharEditChange leaves active. If that call answers
        // false, CharEdit stays open for more typing.
        const std::optional<Wrapper> box = designer_.activeBox();
        if (!designer_.CharEditChange(text))
            return;
        // The focus goes back to the box the character was typed for.
        if (box && CharEdit->hasFocus())
            charBox(*box)->setFocus(Qt::OtherFocusReason);
        // When the focus was moved just above, the FocusOut handler has already hidden the edit.
        // This line covers the case where CharEdit did not have the focus.
        CharEdit->hide();
    });
    connect(AscIIButton, &QPushButton::clicked, this, &CustomOutputPage::AscIIButtonClick);
    // One menu serves both the character boxes and the token edits. Only the entry number is
    // passed on; the target is whatever the designer holds as active.
    connect(PopUp_Char, &QMenu::triggered, this, [this](QAction* a) { charMenuChosen(a->data().toInt()); });
}

// Adjusts what stands beside a wrapper's list after a choice: the poll string edit, the character
// box or nothing.
void CustomOutputPage::Token_Click(Wrapper w)
{
    QComboBox* list = wrapperList(w);
    const int index = list->currentIndex();
    // An index of -1 means that nothing is selected, and the row is left as it is.
    if (index < 0)
        return;
    if (w == Wrapper::Poll && index == kPollStringIndex) {
        // The poll box and the poll string edit share a grid cell, so one is hidden before the
        // other is shown. The edit is made visible before it is given the focus, and the hint
        // stays until the focus leaves it.
        PollChar_Text->hide();
        PollStr_Text->show();
        PollStr_Text->raise();
        PollStrExample->show();
        PollStr_Text->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Only the poll row has a string edit to put away. It has to go before the box can appear in
    // the same cell.
    if (w == Wrapper::Poll)
        PollStr_Text->hide();
    // The box shows the code the wrapper already had.
    charBox(w)->setVisible(index == userDefinedIndex(w));
}

void CustomOutputPage::Char_TextClick(Wrapper w)
{
    // The designer must know which box is meant before the menu opens, because the menu's choice
    // carries no reference to it.
    designer_.Char_TextClick(w);
    CharBox* box = charBox(w);
    popUpBeside(PopUp_Char, box, box->rect());
}

void CustomOutputPage::AscIIButtonClick()
{
    // With no active token there is nothing to insert into, so the menu does not open.
    if (designer_.activeToken())
        popUpBeside(PopUp_Char, AscIIButton, AscIIButton->rect());
}

void CustomOutputPage::charMenuChosen(int entry)
{
    // An ordinary entry goes straight to the designer. Only "Entry", where the user types the
    // character, needs work on the widgets.
    if (entry != kEntryAction) {
        designer_.PopupItemClick(entry);
        return;
    }
    // The box is read before CharEntryClick so that it does not depend on what that call changes.
    // The TypeIntoBox answer requires an active box, as the optional is dereferenced without a
    // test.
    const std::optional<Wrapper> box = designer_.activeBox();
    switch (designer_.CharEntryClick()) {
    case CharEntryAction::TypeIntoBox: {
        // CharEdit lies exactly over the box and takes the one character typed.
        CharBox* target = charBox(*box);
        const bool was = syncing_;
        syncing_ = true;
        // Clearing a leftover character sends textChanged. With syncing_ off, the empty text would
        // go to CharEditChange as if it had been typed.
        CharEdit->clear();
        syncing_ = was;
        // The box and CharEdit have the same parent, so the box's position can be used unchanged.
        // Width comes from the box, height from the edit's own size hint.
        CharEdit->setGeometry(target->geometry().x(), target->geometry().y(), target->width(),
                              CharEdit->sizeHint().height());
        CharEdit->show();
        CharEdit->raise();
        CharEdit->setFocus(Qt::OtherFocusReason);
        break;
    }
    case CharEntryAction::FocusToken:
        CharEdit->hide();
        // Requires an active token. If the edit did not have the focus, gaining it also runs the
        // event filter, which puts the ASCII button beside it again.
        tokenEdit(*designer_.activeToken())->setFocus(Qt::OtherFocusReason);
        break;
    case CharEntryAction::Nothing:
        CharEdit->hide();
        break;
    }
}

void CustomOutputPage::placeAsciiButton(QLineEdit* edit)
{
    QWidget* group = edit->parentWidget();
    // Geometry is relative to the parent, so the button must belong to the edit's group before it
    // is placed. setParent also hides a widget, which is one reason for the show() below.
    if (AscIIButton->parentWidget() != group)
        AscIIButton->setParent(group);
    // An edit at x 70, y 20, 80 wide and 24 high has its right edge at 149, so the button goes to
    // x 150, y 21 with height 22. The minimum of 18 applies to edits lower than 20.
    AscIIButton->setGeometry(edit->geometry().right() + 1, edit->y() + 1, AscIIButton->width(),
                             qMax(edit->height() - 2, 18));
    // The button is always left visible and on top; a caller that only wants it positioned, such
    // as gridRefreshed, hides it afterwards.
    AscIIButton->show();
    AscIIButton->raise();
}
