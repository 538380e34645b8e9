#include "customoutput/Designer.h"

#include "customoutput/Templates.h"
#include "customoutput/Wrappers.h"
#include "params/CustomOutputLines.h"
#include "platform/ProgramFolder.h"

#include "platform/Prompter.h"

#include <QFile>

namespace dalmet::customoutput {

const QString kTooLongMessage =
    QStringLiteral("The output string can hold at most 511 characters; this change would make it longer.");

CustomOutputDesigner::CustomOutputDesigner(DesignerHost& host, QObject* parent)
    : QObject(parent)
    , TempCom1(initialLines())
    , TempCom2(initialLines())
    , host_(host)
{
}

// ---- definitions ----

namespace {

// A list of items for a question: long lists are shortened, the count says
// how many there are.
QString shownItems(const QStringList& items)
{
    QStringList shown = items.mid(0, 8);
    if (items.size() > shown.size())
        shown << QStringLiteral("...");
    return shownText(shown.join(QLatin1Char(' ')));
}

} // namespace

QString cutQuestion(int output, int length, const QStringList& dropped)
{
    return QStringLiteral("The output string of COM%1 was read as %2 characters, but the indicator takes at most "
                          "511. The grid shows only the items that fit. If you change this output, it is "
                          "stored as the grid shows it and %3 item(s) at its end are dropped: %4\n\n"
                          "Drop them and go on with the change?")
        .arg(output + 1)
        .arg(length)
        .arg(dropped.size())
        .arg(shownItems(dropped));
}

QString lossQuestion(int output, int length, const FormatLoss& loss)
{
    if (loss.pastRows.isEmpty() && loss.unknown.isEmpty() && loss.stray.isEmpty())
        return cutQuestion(output, length, loss.forLength);
    QStringList parts;
    if (!loss.forLength.isEmpty())
        parts << QStringLiteral("- %1 item(s) past the 511 characters the indicator takes (it was read as %2): %3")
                     .arg(loss.forLength.size())
                     .arg(length)
                     .arg(shownItems(loss.forLength));
    if (!loss.pastRows.isEmpty())
        parts << QStringLiteral("- %1 item(s) after the 64th, the most the indicator takes: %2")
                     .arg(loss.pastRows.size())
                     .arg(shownItems(loss.pastRows));
    if (!loss.unknown.isEmpty())
        parts << QStringLiteral("- %1 item(s) the grid cannot show (a letter the indicator does not know, or no "
                                "closing \">\"): %2")
                     .arg(loss.unknown.size())
                     .arg(shownItems(loss.unknown));
    if (!loss.stray.isEmpty()) {
        QString stray = shownText(loss.stray.left(40));
        if (loss.stray.size() > 40)
            stray += QStringLiteral("...");
        parts << QStringLiteral("- %1 character(s) outside any item: %2").arg(loss.stray.size()).arg(stray);
    }
    return QStringLiteral("The output string of COM%1 as read holds what the grid does not show:\n%2\n\n"
                          "Until you change this output it is saved as read. If you change it, it is stored as "
                          "the grid shows it and these are dropped.\n\nDrop them and go on with the change?")
        .arg(output + 1)
        .arg(parts.join(QLatin1Char('\n')));
}

// A line of a definition holds any byte but NUL, which no parameter file can
// hold; one read from a file is dropped here so that the file can still be
// saved. Every other byte (a tab in a literal, an ESC in a token) is kept.
static QStringList withoutNul(QStringList lines)
{
    for (QString& line : lines)
        line.removeIf([](QChar c) { return c.isNull(); });
    return lines;
}

void CustomOutputDesigner::readDefinitions(const QStringList& read1, const QStringList& read2)
{
    const QStringList com1 = withoutNul(read1);
    const QStringList com2 = withoutNul(read2);
    // The user-defined codes and the poll string a load starts from.
    controls_.code = {13, 32, 32, 32};
    controls_.pollString = QStringLiteral("W<D>");
    Q_EMIT outputSelected(0);
    TempCom1 = com1;
    TempCom2 = com2.isEmpty() ? com1 : com2;
    LoadCustomOutput(kFileJustRead);
    RefreshStreamGrid();
}

void CustomOutputDesigner::writeScratchFile(const QStringList& lines, bool* ok)
{
    // Custom.Tmp shows the last loaded definition; nothing reads it, so a
    // folder that cannot take it must not keep the definition from loading.
    // Nothing depends on it either, so it is written plainly, without the
    // sync to disk that a parameter file's save waits for.
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += l.toLatin1() + "\r\n";
    // Overwritten in place and then cut to length: emptying a file and
    // writing it again makes some file systems flush it to disk on close.
    QFile file(programFile(QStringLiteral("Custom.Tmp")));
    if (!file.open(QIODevice::ReadWrite) || file.write(bytes) != bytes.size() || !file.resize(bytes.size()))
        *ok = false;
}

bool CustomOutputDesigner::LoadCustomOutput(int output)
{
    bool ok = true;
    if (output == 0 || output == 1) {
        if (output != current_ && host_.isModified())
            ok = StoreCustomOutput(current_) && ok;
        current_ = output;
    } else {
        current_ = 0;
    }
    const QStringList& lines = definition(current_);
    writeScratchFile(lines, &ok);
    loadedFormat = value(lines, QStringLiteral("Stream Format"));
    controls_ = loadControls(lines);
    activeBox_.reset();
    Q_EMIT controlsChanged();
    return ok;
}

bool CustomOutputDesigner::StoreCustomOutput(int output)
{
    // A stream format the grid shows cut is stored as read until the user
    // agrees to the cut by changing it.
    storeControls(output == 1 ? TempCom2 : TempCom1, controls_, keptFormat_.value_or(builtFormat));
    return true;
}

bool CustomOutputDesigner::confirmCut()
{
    if (!keptFormat_)
        return true;
    const QString question = lossQuestion(current_, int(keptFormat_->size()), loss_);
    const bool tooLongOnly = loss_.pastRows.isEmpty() && loss_.unknown.isEmpty() && loss_.stray.isEmpty();
    const QString title = tooLongOnly ? QStringLiteral("Output string too long") : QStringLiteral("Output string changes");
    if (prompter().message(question, title, PromptIcon::Warning, PromptButtons::OkCancel) != PromptAnswer::Ok)
        return false;
    keptFormat_.reset();
    loss_ = FormatLoss();
    return true;
}

QStringList CustomOutputDesigner::definitionWithEdits(int output) const
{
    QStringList lines = definition(output);
    if (output == current_ && host_.isModified())
        storeControls(lines, controls_, keptFormat_.value_or(builtFormat));
    return lines;
}

void CustomOutputDesigner::prepareSave()
{
    if (host_.isModified())
        StoreCustomOutput(current_);
}

// ---- item grid ----

void CustomOutputDesigner::ParseStreamFormat()
{
    if (loadedFormat.isEmpty())
        return;
    FormatLoss loss;
    rows_ = parseStreamFormat(loadedFormat, &loss);
    // What the grid cannot show is kept as read until the user agrees to lose it.
    if (loss.any()) {
        keptFormat_ = loadedFormat;
        loss_ = loss;
    }
    Q_EMIT rowsChanged();
}

void CustomOutputDesigner::BuildStreamFormat()
{
    const StreamRows before = rows_;
    const BuiltFormat built = buildStreamFormat(rows_, controls_.delimited == 1);
    builtFormat = built.format;
    preview_ = built.preview;
    if (rows_ != before)
        Q_EMIT rowsChanged();
    Q_EMIT previewChanged();
    host_.changed();
}

void CustomOutputDesigner::RefreshStreamGrid()
{
    keptFormat_.reset();
    loss_ = FormatLoss();
    rows_ = StreamRows();
    Q_EMIT rowsChanged();
    ParseStreamFormat();
    BuildStreamFormat();
    Q_EMIT gridRefreshed();
}

bool CustomOutputDesigner::cellEditable(int column, int r) const
{
    if (column != ValueColumn || !validRow(r))
        return false;
    const QString& type = row(r).dataType;
    return type.isEmpty() || type == kTextType;
}

bool CustomOutputDesigner::fitsWith(int r, const StreamRow& changed) const
{
    StreamRows trial = rows_;
    trial[size_t(r - 1)] = changed;
    return builtLength(trial) <= kMaxFormatLength;
}

bool CustomOutputDesigner::fitsTyped(int r, const QString& value) const
{
    return validRow(r) && fitsWith(r, {kTextType, value});
}

void CustomOutputDesigner::refuseLength() { Q_EMIT refused(kTooLongMessage); }

void CustomOutputDesigner::wrapRow(int r)
{
    if (!validRow(r))
        return;
    StreamRow& row = rowAt(r);
    const StreamRow wrapped{kTextType, bracketedLiteral(row.value)};
    if (row.dataType != kTextType || wrapped == row)
        return;
    if (!fitsWith(r, wrapped))
        return; // an empty literal that no longer fits stays empty; the build skips it
    const bool adds = row.value.isEmpty(); // "[]" is a new item; anything else was built bracketed already
    if (adds && !confirmCut())
        return;
    row = wrapped;
    Q_EMIT rowsChanged();
    if (adds)
        BuildStreamFormat();
}

bool CustomOutputDesigner::OutputGridSelectCell(int column, int r)
{
    if (selectedColumn_ == ValueColumn && selectedRow_ > 0 && (column != selectedColumn_ || r != selectedRow_))
        wrapRow(selectedRow_);
    selectedRow_ = r;
    selectedColumn_ = column;
    return cellEditable(column, r);
}

GridMenu CustomOutputDesigner::OutputGridClick()
{
    host_.changed();
    if (selectedColumn_ != DataTypeColumn || !validRow(selectedRow_))
        return GridMenu::None;
    return host_.com1PrintMode() == kAutomaticPrintMode ? GridMenu::Auto : GridMenu::Type;
}

bool CustomOutputDesigner::TypeClicked(GridMenu menu, int entry)
{
    const std::vector<MenuEntry>& entries = menu == GridMenu::Auto ? autoMenu() : typeMenu();
    if (!validRow(selectedRow_) || entry < 0 || entry >= int(entries.size()))
        return false;
    const MenuEntry& e = entries[size_t(entry)];
    const int r = selectedRow_;
    if (!confirmCut())
        return false;
    switch (e.kind) {
    case MenuEntry::Remove:
        for (int i = r; i < kMaxItems; ++i)
            rowAt(i) = rowAt(i + 1);
        rowAt(kMaxItems) = StreamRow();
        break;
    case MenuEntry::Text: {
        const StreamRow text{kTextType, row(r).value};
        if (!fitsWith(r, text)) {
            refuseLength();
            return false;
        }
        rowAt(r) = text;
        break;
    }
    case MenuEntry::Field: {
        const StreamRow field{e.caption, e.value};
        if (!fitsWith(r, field)) {
            refuseLength();
            return false;
        }
        rowAt(r) = field;
        break;
    }
    }
    Q_EMIT rowsChanged();
    BuildStreamFormat();
    host_.changed();
    return true;
}

bool CustomOutputDesigner::TextClicked()
{
    const int r = selectedRow_;
    if (!validRow(r) || !confirmCut())
        return false;
    const StreamRow text{kTextType, row(r).value};
    if (!fitsWith(r, text)) {
        refuseLength();
        return false;
    }
    rowAt(r) = text;
    selectedColumn_ = ValueColumn;
    Q_EMIT rowsChanged();
    // A field turned into text is a literal now: the built format says so at once.
    BuildStreamFormat();
    return true;
}

bool CustomOutputDesigner::OutputGridSetEditText(int column, int r, const QString& text)
{
    if (column != ValueColumn || !validRow(r))
        return false;
    if (row(r).value == text && row(r).dataType == kTextType)
        return true;
    if (const QString why = literalRefusal(text, row(r).value); !why.isEmpty()) {
        Q_EMIT refused(why);
        return false;
    }
    if (!confirmCut())
        return false;
    if (!fitsTyped(r, text)) {
        refuseLength();
        return false;
    }
    rowAt(r) = {kTextType, text};
    Q_EMIT rowsChanged();
    BuildStreamFormat();
    host_.changed();
    return true;
}

void CustomOutputDesigner::OutputGridExit()
{
    if (selectedRow_ > 0 && selectedColumn_ == ValueColumn)
        wrapRow(selectedRow_);
}

void CustomOutputDesigner::DelimitedClick() { BuildStreamFormat(); }

// ---- wrappers and tokens ----

void CustomOutputDesigner::OutputSettingChange() { host_.changed(); }

void CustomOutputDesigner::Char_TextClick(Wrapper box)
{
    activeBox_ = box;
    activeToken_.reset();
}

void CustomOutputDesigner::Tokens_Enter(int token)
{
    activeBox_.reset();
    activeToken_ = token;
}

void CustomOutputDesigner::SetCharCode(int code)
{
    if (activeBox_)
        controls_.code[size_t(*activeBox_)] = code;
}

void CustomOutputDesigner::PopupItemClick(int n)
{
    if (n < 1 || n > kControlCharEntries)
        return;
    const QString entry = controlCharMenu()[n - 1];
    if (activeBox_)
        controls_.boxCaption[size_t(*activeBox_)] = entry.mid(1, entry.size() - 2);
    else if (activeToken_)
        controls_.tokens[size_t(*activeToken_)] = entry;
    SetCharCode(n);
    host_.changed();
    Q_EMIT controlsChanged();
}

CharEntryAction CustomOutputDesigner::CharEntryClick()
{
    if (activeBox_)
        return CharEntryAction::TypeIntoBox;
    if (activeToken_) {
        controls_.tokens[size_t(*activeToken_)].clear();
        host_.changed();
        Q_EMIT controlsChanged();
        return CharEntryAction::FocusToken;
    }
    return CharEntryAction::Nothing;
}

bool CustomOutputDesigner::CharEditChange(const QString& text)
{
    if (!activeBox_)
        return true;
    if (text.isEmpty())
        return false;
    // The bytes 0x80 to 0x9f are typed as the characters the boxes show for them.
    const QChar c = typedByte(text[0]);
    if (c.isNull())
        return false; // no single byte stands for it: the box keeps its code
    controls_.boxCaption[size_t(*activeBox_)] =
        c == QLatin1Char(' ') ? QStringLiteral("<SP>") : charCaption(c.unicode());
    SetCharCode(c.unicode());
    host_.changed();
    Q_EMIT controlsChanged();
    return true;
}

void CustomOutputDesigner::CharEditExit() { activeBox_.reset(); }

void CustomOutputDesigner::PollStr_TextExit() { activeBox_.reset(); }

bool CustomOutputDesigner::ComBoxClick(int index)
{
    // Choosing the output already edited would reload it from its list and
    // drop the edits made since; it changes nothing instead.
    if (host_.isLoading() || !selectorShown() || index < 0 || index > 1 || index == current_)
        return false;
    const bool wasModified = host_.isModified();
    LoadCustomOutput(index);
    RefreshStreamGrid();
    host_.setModified(wasModified);
    return true;
}

// ---- templates ----

void CustomOutputDesigner::DefaultStringClick(int tag)
{
    chosenTemplate_ = tag;
    Q_EMIT templatePanelShown(true);
}

void CustomOutputDesigner::LoadDefaultTemplate(int tag)
{
    const QString format =
        applyTemplate(controls_, tag, fixedDecimalsFor(host_.primaryUnit(), host_.divisionIndex()));
    if (!format.isNull())
        loadedFormat = format;
    Q_EMIT controlsChanged();
}

void CustomOutputDesigner::VerifyDefault_ButtonClick(bool ok)
{
    const int tag = chosenTemplate_.value_or(kNorvaneTag);
    if (ok && confirmCut()) {
        rows_ = StreamRows();
        LoadDefaultTemplate(tag);
        RefreshStreamGrid();
        StoreCustomOutput(current_);
        controls_.checksum = 0; // "No"; the next store takes it into the list
        builtFormat = loadedFormat;
        host_.setModified(true);
        Q_EMIT controlsChanged();
    }
    chosenTemplate_.reset();
    Q_EMIT templatePanelShown(false);
}

} // namespace dalmet::customoutput
