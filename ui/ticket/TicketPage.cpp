/*
 * Builds the ticket page and keeps the draggable paper, the number grid, the print preview and the
 * off-page warning in step with one TicketLayout. Drags and grid edits go to the layout first, and
 * the views are then redrawn from it. Changes to the printer settings and paper sizes are also
 * reported to the editor session, whose loading state holds back the paper handlers while texts
 * are set by the program. showValues() fills controls and layout from a parameter set, and
 * storeValues() writes them back.
 */
#include "ui/ticket/TicketPage.h"

#include "params/EditorSession.h"
#include "params/NumberText.h"
#include "params/ParameterLists.h"
#include "ticket/SampleTicket.h"
#include "ticket/TicketFields.h"
#include "ui/ParamsControls.h"
#include "ui/ticket/SampleTicketView.h"
#include "ui/ticket/TicketFieldGrid.h"
#include "ui/ticket/TicketPaper.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using dalmet::ui::limitedEdit;
using dalmet::ui::pickList;
using dalmet::ui::selectIndex;
namespace lists = dalmet::lists;
namespace ticket = dalmet::ticket;

namespace {

int screenPixelsPerInch()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen 96 is assumed; a fractional density such as 95.8 is rounded to 96.
    return screen ? int(std::lround(screen->logicalDotsPerInchY())) : 96;
}

QScrollArea* scroller(const char* name, QWidget* content, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setObjectName(QLatin1String(name));
    // The scroll area takes ownership of the content. As it does not resize it, the content keeps
    // its own size and scroll bars appear when it is larger than the area.
    area->setWidget(content);
    area->setWidgetResizable(false);
    area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    area->setBackgroundRole(QPalette::Dark);
    area->setMinimumSize(260, 360);
    return area;
}

QFormLayout* formIn(QGroupBox* group)
{
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return form;
}

} // namespace

TTicketPage::TTicketPage(dalmet::ParameterEditorSession& session, QWidget* parent)
    : QWidget(parent)
    , session_(session)
    , layout_([&session] { session.ParameterChanged(); })
{
    setObjectName(QStringLiteral("TicketPage"));
    // Set before applyPageSettings() at the end of the constructor, which converts the paper sizes
    // with it.
    layout_.setPixelsPerInch(screenPixelsPerInch());

    // The layout page: the paper on a desk, scrolled.
    auto* desk = new QWidget;
    desk->setObjectName(QStringLiteral("TicketDesk"));
    PageScroll = scroller("TicketScroll", desk, this);
    Paper = new TicketPaper(layout_, desk, PageScroll);

    // The print preview: the same paper with the sample ticket on it.
    auto* previewDesk = new QWidget;
    Preview = new SampleTicketView(previewDesk);
    Preview->move(TicketPaper::kDeskMargin, TicketPaper::kDeskMargin);
    PreviewScroll = scroller("PreviewScroll", previewDesk, this);
    // Both show the same paper: scrolling one scrolls the other.
    for (auto bar : {&QScrollArea::horizontalScrollBar, &QScrollArea::verticalScrollBar}) {
        QScrollBar* a = (PageScroll->*bar)();
        QScrollBar* b = (PreviewScroll->*bar)();
        // setValue() emits nothing when the value stays the same, so the two connections do not
        // call each other endlessly.
        connect(a, &QScrollBar::valueChanged, b, &QScrollBar::setValue);
        connect(b, &QScrollBar::valueChanged, a, &QScrollBar::setValue);
    }

    FieldGrid = new TFieldGrid(layout_, this);

    auto* pageColumn = new QVBoxLayout;
    auto* pageTitle = new QLabel(QStringLiteral("Ticket layout: drag the fields into place"), this);
    OffPageStatus = new QLabel(this);
    OffPageStatus->setObjectName(QStringLiteral("OffPageStatus"));
    OffPageStatus->setStyleSheet(QStringLiteral("color: #b00000;"));
    OffPageStatus->setWordWrap(true);
    OffPageStatus->hide();
    pageColumn->addWidget(pageTitle);
    pageColumn->addWidget(PageScroll, 1);
    pageColumn->addWidget(OffPageStatus);
    auto* previewColumn = new QVBoxLayout;
    auto* previewTitle = new QLabel(QStringLiteral("Print preview (sample values)"), this);
    previewColumn->addWidget(previewTitle);
    previewColumn->addWidget(PreviewScroll, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(pageColumn, 1);
    top->addLayout(previewColumn, 1);
    // Creates the lists and edits that the connections below and applyPageSettings() use, so it
    // has to run before them.
    top->addWidget(buildPrinterGroups(), 0, Qt::AlignTop);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addWidget(FieldGrid, 0, Qt::AlignLeft);

    connect(Paper, &TicketPaper::textPressed, this, [this](int tag) {
        // The layout answers with the grid cell that belongs to the pressed field, x being the
        // column and y the row.
        const QPoint cell = layout_.TextMouseDown(tag);
        FieldGrid->selectCell(cell.x(), cell.y());
    });
    connect(Paper, &TicketPaper::textDropped, this, [this](int tag, QPoint raw) {
        // The layout turns the raw drop position into the field's new place, which also changes
        // the numbers in the grid; hence the full refresh.
        layout_.TextEndDock(tag, raw);
        refreshAll();
    });
    // The grid is left out here because it updates its own cells before it emits the signal.
    connect(FieldGrid, &TFieldGrid::layoutEdited, this, [this] {
        Paper->refresh();
        refreshPreview();
        refreshOffPageStatus();
    });

    // activated comes only from the user, and also when the same printer is picked again, which
    // applies its preset once more. currentIndexChanged comes from the program's changes too, but
    // not for an unchanged choice.
    connect(Printer, &QComboBox::activated, this, &TTicketPage::PrinterClick);
    connect(Printer, &QComboBox::currentIndexChanged, this, &TTicketPage::ParameterChanged);
    connect(Inhibit, &QComboBox::currentIndexChanged, this, &TTicketPage::ParameterChanged);
    connect(LinesPerInch, &QComboBox::currentIndexChanged, this, &TTicketPage::LinesPerInchChange);
    connect(CharWidth, &QLineEdit::textChanged, this, &TTicketPage::CharWidthChange);
    const std::array<QLineEdit*, 6> edits = paperEdits();
    for (size_t i = 0; i < edits.size(); ++i) {
        QLineEdit* edit = edits[i];
        // textEdited marks only what the user typed; texts set by a load or a preset arrive
        // through textChanged alone and leave the flag as it is.
        connect(edit, &QLineEdit::textEdited, this, [this, i] { paperEdited_[i] = true; });
        connect(edit, &QLineEdit::textChanged, this, &TTicketPage::PaperSettingsChange);
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { PaperSettingsExit(edit); });
    }

    applyPageSettings();
}

QWidget* TTicketPage::buildPrinterGroups()
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);

    auto* printer = new QGroupBox(QStringLiteral(" Printer "), box);
    auto* pf = formIn(printer);
    Printer = pickList(printer, "Printer", lists::printer());
    LinesPerInch = pickList(printer, "LinesPerInch", lists::linesPerInch());
    CharWidth = limitedEdit(printer, "CharWidth", 2);
    Inhibit = pickList(printer, "Inhibit", lists::inhibit());
    pf->addRow(Printer);
    pf->addRow(QStringLiteral("Lines/Inch"), LinesPerInch);
    pf->addRow(QStringLiteral("Char Width"), CharWidth);
    pf->addRow(QStringLiteral("Inhibit"), Inhibit);

    auto* size = new QGroupBox(QStringLiteral(" Ticket Size "), box);
    auto* sf = formIn(size);
    // A paper edit added here must also be listed in paperEdits(), or it is neither connected nor
    // marked as edited, and it needs its place in pageTexts(), showValues() and storeValues().
    EditHeight = limitedEdit(size, "EditHeight", 4);
    EditWidth = limitedEdit(size, "EditWidth", 4);
    sf->addRow(QStringLiteral("Height"), EditHeight);
    sf->addRow(QStringLiteral("Width"), EditWidth);

    auto* margins = new QGroupBox(QStringLiteral(" Margins "), box);
    auto* mf = formIn(margins);
    EditTop = limitedEdit(margins, "EditTop", 5);
    EditLeft = limitedEdit(margins, "EditLeft", 5);
    EditBottom = limitedEdit(margins, "EditBottom", 5);
    EditRight = limitedEdit(margins, "EditRight", 5);
    mf->addRow(QStringLiteral("Top"), EditTop);
    mf->addRow(QStringLiteral("Left"), EditLeft);
    mf->addRow(QStringLiteral("Bottom"), EditBottom);
    mf->addRow(QStringLiteral("Right"), EditRight);

    column->addWidget(printer);
    column->addWidget(size);
    column->addWidget(margins);
    column->addStretch();
    return box;
}

// ---- hooks ----

void TTicketPage::showValues(const dalmet::ParameterSet& s)
{
    // Setting the controls fires their change handlers. While the session is loading,
    // PaperSettingsChange() returns at once, so the half-filled paper texts are not applied;
    // applyPageSettings() below does it once for all six.
    selectIndex(Printer, s.Printer);
    selectIndex(LinesPerInch, s.LinesPerInch);
    CharWidth->setText(s.CharWidth);
    selectIndex(Inhibit, s.Inhibit);
    EditHeight->setText(s.EditHeight);
    EditWidth->setText(s.EditWidth);
    EditTop->setText(s.EditTop);
    EditLeft->setText(s.EditLeft);
    EditBottom->setText(s.EditBottom);
    EditRight->setText(s.EditRight);
    // Forgets edits made before this load, so that the texts just shown are saved back exactly as
    // they came.
    paperEdited_.fill(false);
    // The metrics first, then the fields are placed with them.
    layout_.setLinesPerInchItem(s.LinesPerInch);
    // Passed on directly as well, because a control that already shows the loaded value emits no
    // change signal.
    layout_.setCharWidthText(s.CharWidth);
    layout_.load(s.Ticket);
    applyPageSettings();
    // The preview follows through the linked scroll bars.
    PageScroll->horizontalScrollBar()->setValue(0);
    PageScroll->verticalScrollBar()->setValue(0);
}

void TTicketPage::storeValues(dalmet::ParameterSet* s) const
{
    s->Printer = Printer->currentIndex();
    s->LinesPerInch = LinesPerInch->currentIndex();
    s->CharWidth = CharWidth->text();
    s->Inhibit = Inhibit->currentIndex();
    // The paper texts pass through paperTextToSave(), so a field the user never typed in is stored
    // unchanged.
    s->EditHeight = paperTextToSave(EditHeight);
    s->EditWidth = paperTextToSave(EditWidth);
    s->EditTop = paperTextToSave(EditTop);
    s->EditLeft = paperTextToSave(EditLeft);
    s->EditBottom = paperTextToSave(EditBottom);
    s->EditRight = paperTextToSave(EditRight);
    layout_.store(&s->Ticket);
}

std::array<QLineEdit*, 6> TTicketPage::paperEdits() const
{
    // The position in this list is also the index into paperEdited_, so the order must stay the
    // same for as long as the flags are in use.
    return {EditHeight, EditWidth, EditTop, EditLeft, EditBottom, EditRight};
}

QString TTicketPage::paperTextToSave(const QLineEdit* edit) const
{
    const std::array<QLineEdit*, 6> edits = paperEdits();
    // Only an edit marked as typed in is converted for saving. One that was loaded with ".5" and
    // left alone is saved as ".5".
    for (size_t i = 0; i < edits.size(); ++i)
        if (edits[i] == edit && paperEdited_[i])
            return ticket::inchTextToSave(edit->text());
    return edit->text();
}

void TTicketPage::clearGridSelection() { FieldGrid->clearSelectionState(); }

void TTicketPage::enterPage()
{
    clearGridSelection();
    // A disabled or hidden list cannot take the focus, which then stays where it is.
    if (Printer->isEnabled() && Printer->isVisible())
        Printer->setFocus();
}

// ---- handlers ----

void TTicketPage::ParameterChanged() { session_.ParameterChanged(); }

void TTicketPage::PrinterClick()
{
    if (session_.isLoading())
        return;
    ticket::PageTexts preset;
    // A printer without a preset leaves the six texts alone, but the page is still applied and the
    // change reported below.
    if (ticket::printerPreset(Printer->currentIndex(), &preset)) {
        // Held in the loading state, the six setText() calls do not each lay out the page with a
        // mix of old and new sizes. PaperSettingsChange() has to wait until this is over, as it
        // does nothing while loading.
        session_.whileLoading([&] {
            EditHeight->setText(preset.height);
            EditWidth->setText(preset.width);
            EditTop->setText(preset.top);
            EditLeft->setText(preset.left);
            EditRight->setText(preset.right);
            EditBottom->setText(preset.bottom);
        });
    }
    PaperSettingsChange();
}

void TTicketPage::LinesPerInchChange()
{
    // The layout needs the new line spacing before refreshAll(), since the preview reads its line
    // height.
    layout_.setLinesPerInchItem(LinesPerInch->currentIndex());
    session_.ParameterChanged();
    refreshAll();
}

void TTicketPage::CharWidthChange()
{
    // Runs at every change of the text, so the layout also gets empty and half-typed widths.
    layout_.setCharWidthText(CharWidth->text());
    // A new character width changes what is saved, so it counts as a change.
    session_.ParameterChanged();
    refreshAll();
}

void TTicketPage::PaperSettingsChange()
{
    if (session_.isLoading())
        return;
    // The page follows each keystroke, not just the finished text.
    applyPageSettings();
    session_.ParameterChanged();
}

void TTicketPage::PaperSettingsExit(QLineEdit* edit)
{
    // Only a text the user edited is tidied: passing through an edit leaves
    // the value read from the file as it stands.
    const std::array<QLineEdit*, 6> edits = paperEdits();
    const auto it = std::find(edits.begin(), edits.end(), edit);
    // The end check comes first, as the iterator's distance is used as an index into the flags.
    if (it == edits.end() || !paperEdited_[size_t(it - edits.begin())])
        return;
    const QString tidy = ticket::tidyInchText(edit->text());
    // An equal text is not set again, which would move the cursor and clear the undo history. A
    // tidied one fires textChanged, so the page is applied with it.
    if (tidy != edit->text())
        edit->setText(tidy);
}

ticket::PageTexts TTicketPage::pageTexts() const
{
    // Filled by position: all six are strings, so two swapped entries would still compile and
    // exchange, say, a margin with a height.
    return {EditHeight->text(), EditWidth->text(), EditTop->text(),
            EditLeft->text(),   EditBottom->text(), EditRight->text()};
}

void TTicketPage::applyPageSettings()
{
    const ticket::PagePixels page = ticket::pagePixels(pageTexts(), layout_.pixelsPerInch());
    // Layout, paper and preview all get the new page before refreshAll(), so positions and
    // off-page checks are worked out for the same size.
    layout_.setPageSize(page.size);
    Paper->setPage(page);
    Preview->setPage(page);
    // The preview sits one desk margin from the top left corner; adding the margin twice leaves
    // the same strip on the right and below.
    Preview->parentWidget()->setFixedSize(page.size + QSize(2 * TicketPaper::kDeskMargin, 2 * TicketPaper::kDeskMargin));
    refreshAll();
}

void TTicketPage::setPixelsPerInch(int ppi)
{
    layout_.setPixelsPerInch(ppi);
    // The page's pixel size depends on the density, so it is converted again after the layout has
    // the new value.
    applyPageSettings();
}

void TTicketPage::refreshAll()
{
    // Refreshing the grid emits no layoutEdited, so this does not set off another round of
    // refreshes.
    FieldGrid->refresh();
    Paper->refresh();
    refreshPreview();
    refreshOffPageStatus();
}

void TTicketPage::refreshOffPageStatus()
{
    QStringList notes;
    // Fields that are not shown are skipped, so a hidden field lying off the page gives no
    // warning. Each remaining one adds a line, and without lines the label is hidden and takes no
    // room.
    for (int tag = ticket::kFirstTag; tag <= ticket::kLastTag; ++tag)
        if (layout_.text(tag).shown && layout_.isOffPage(tag))
            notes << layout_.offPageNote(tag);
    OffPageStatus->setText(notes.join(QLatin1Char('\n')));
    OffPageStatus->setVisible(!notes.isEmpty());
}

void TTicketPage::refreshPreview()
{
    std::array<dalmet::TicketField, dalmet::kTicketFieldCount> fields;
    // The sample is built from the same store() output that storeValues() saves, so the preview
    // shows the fields as they would be written, including changes not yet saved.
    layout_.store(&fields);
    Preview->setTicket(ticket::buildSampleTicket(fields), layout_.lineHeight(), layout_.columnWidth());
}
