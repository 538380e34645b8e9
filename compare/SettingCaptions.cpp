/*
 * Builds the table that tells, for each setting, where the editor shows it, where the file keeps
 * it and how its value reads. buildTable() goes through the pages in order, taking catalogue rows
 * first and then the rows of the custom outputs or the ticket grid. No value is read while the
 * table is built: each row carries a function that is called later with a SettingSource. These
 * functions outlive the code that makes them, so they hold copies or pointers to lasting data,
 * never references to locals. Row order is the order in which differences are reported.
 */
#include "compare/SettingCaptions.h"

#include "customoutput/Wrappers.h"
#include "params/CustomOutputLines.h"
#include "params/ParameterCatalogue.h"
#include "platform/IniFile.h"
#include "ticket/TicketFields.h"

#include <algorithm>

namespace dalmet {

// A namespace-scope const is private to its source file unless declared extern first, so these two
// need the declarations in the header.
const QString kNoSelectionText = QStringLiteral("(none)");
const QString kEmptyText = QStringLiteral("(empty)");

// Both custom outputs are parsed once here, so the many rows that ask for output() share the
// result. The set and the file are not copied and must outlive this object.
SettingSource::SettingSource(const ParameterSet& set, const IniFile* file)
    : set_(set)
    , file_(file)
    , outputs_{customoutput::loadControls(set.TempCom1), customoutput::loadControls(set.TempCom2)}
{
}

QString SettingSource::stored(const QString& section, const QString& key) const
{
    // A key that is present but blank also ends up empty, so callers cannot tell it from a missing
    // one.
    if (!file_ || !file_->valueExists(section, key))
        return {};
    return file_->readString(section, key, QString()).trimmed();
}

namespace {

using namespace customoutput;
using Text = std::function<QString(const SettingSource&)>;

// A free text as typed; blanks around it would vanish in the line, so such a
// text is quoted.
QString shownText(const QString& t)
{
    // Must come first: front() and back() may not be called on an empty string.
    if (t.isEmpty())
        return kEmptyText;
    if (t.front().isSpace() || t.back().isSpace())
        return QLatin1Char('"') + t + QLatin1Char('"');
    return t;
}

// An item of a list, or what the file stores when the index is outside it.
QString itemOrStored(const QStringList& items, int index, const QString& stored)
{
    // For a list of three items, index 2 gives the last one, while -1 or 3 falls through to the
    // stored text, or to "(none)" if that is empty.
    if (index >= 0 && index < items.size())
        return items[index];
    return stored.isEmpty() ? kNoSelectionText : stored;
}

QString onOff(bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); }

class Table {
public:
    std::vector<SettingCaption> rows;

    void add(const QString& page, const QString& group, const char* caption, const QString& section,
             const QString& key, Text text)
    {
        rows.push_back({page, group, QLatin1String(caption), section, key, std::move(text)});
    }
};

QString parameterText(const params::Parameter& p, const SettingSource& s)
{
    using params::Stored;
    // There is no default case; the empty return after the switch serves a value that matches no
    // case. A new kind of storage needs its own case, or its rows would read empty on both sides
    // and never differ.
    switch (p.stored) {
    case Stored::Index:
    case Stored::IndexAlways:
    case Stored::ItemText:
        return itemOrStored(p.items.of(s.set()), params::indexOf(s.set(), p), s.stored(p.sectionName(), p.keyName()));
    case Stored::Flag: return QLatin1String(params::flagOf(s.set(), p) ? p.onWord : p.offWord);
    case Stored::Text:
    case Stored::Number: return shownText(params::textOf(s.set(), p));
    }
    return {};
}

// The catalogue's rows of a page, as the page shows them: groups in the
// order they first appear, and in a group by place where the page gives one.
void cataloguePage(Table& t, const QString& page)
{
    // These pointers end up in the row functions of a table that lasts as long as the program, so
    // the catalogue's entries must never move or be destroyed before it.
    std::vector<const params::Parameter*> rows;
    QStringList groups;
    for (const params::Parameter& p : params::catalogue()) {
        if (page != QLatin1String(p.page))
            continue;
        rows.push_back(&p);
        if (!groups.contains(QLatin1String(p.group)))
            groups << QLatin1String(p.group);
    }
    // The sort is stable, so entries of a group with equal places keep their catalogue order.
    // Sorting by group index also brings together a group whose entries are scattered in the
    // catalogue.
    std::stable_sort(rows.begin(), rows.end(), [&](const params::Parameter* a, const params::Parameter* b) {
        const qsizetype ga = groups.indexOf(QLatin1String(a->group));
        const qsizetype gb = groups.indexOf(QLatin1String(b->group));
        return ga != gb ? ga < gb : a->place < b->place;
    });
    for (const params::Parameter* p : rows)
        t.add(page, QLatin1String(p->group), p->caption, p->sectionName(), p->keyName(),
              [p](const SettingSource& s) { return parameterText(*p, s); });
}

// A list of the Custom Output page: its item, or the stored value when the
// index names none.
QString outputItem(const QStringList& items, int index, const QStringList& lines, const QString& key)
{
    return itemOrStored(items, index, value(lines, key).trimmed());
}

QString wrapperText(const SettingSource& s, int port, Wrapper w)
{
    const OutputControls& c = s.output(port);
    const int index = c.wrapper[size_t(w)];
    QString text = outputItem(wrapperItems(w), index, s.outputLines(port), wrapperKey(w));
    // Only the user-defined entry depends on the code. Code 65 with caption [A] adds " [A] (65)";
    // a code without a caption adds just the number. Two sides that both chose this entry thus
    // still differ when their characters do.
    if (index == userDefinedIndex(w)) {
        // The character box beside the list shows the user's character.
        const int code = c.code[size_t(w)];
        const QString caption = charCaption(code);
        text += caption.isEmpty() ? QStringLiteral(" (%1)").arg(code) : QStringLiteral(" %1 (%2)").arg(caption).arg(code);
    }
    return text;
}

void customOutputPort(Table& t, const QString& p, int port)
{
    const QString sec = port == 2 ? kSection2 : kSection1;
    const QString com = port == 2 ? QStringLiteral("COM2") : QStringLiteral("COM1");
    // Joins the levels into one group name, such as "COM1 / Tokens / Units", which keeps rows of
    // the two ports apart in a printed path.
    const auto group = [&](const char* tab, const char* title = nullptr) {
        QString g = com + QStringLiteral(" / ") + QLatin1String(tab);
        if (title)
            g += QStringLiteral(" / ") + QLatin1String(title);
        return g;
    };
    // The member pointer picks the control's index and the function gives its items, so one helper
    // serves all plain lists. Both are used only when the row is read.
    const auto list = [&](const QString& g, const char* caption, const char* key, int OutputControls::*field,
                          const QStringList& (*items)()) {
        const QString k = QLatin1String(key);
        // Captures by copy, because the locals of this function are gone by the time the row is
        // read.
        t.add(p, g, caption, sec, k, [=](const SettingSource& s) {
            return outputItem(items(), s.output(port).*field, s.outputLines(port), k);
        });
    };
    const auto text = [&](const QString& g, const char* caption, const QString& key,
                          std::function<QString(const OutputControls&)> field) {
        t.add(p, g, caption, sec, key, [=](const SettingSource& s) { return shownText(field(s.output(port))); });
    };

    // Build: the item grid, which stands for the stream format.
    t.add(p, group("Build"), "Stream Format", sec, QStringLiteral("Stream Format"), [=](const SettingSource& s) {
        // The format is not among the loaded controls, so it is read straight from the output's
        // lines.
        return shownText(value(s.outputLines(port), QStringLiteral("Stream Format")));
    });

    // Settings
    const QString settings = group("Settings");
    list(settings, "Checksum", "Checksum", &OutputControls::checksum, noYesItems);
    list(settings, "Delimited", "Delimited", &OutputControls::delimited, noYesItems);
    // Caption and key are spelled differently; the key must stay as the file has it, or the stored
    // value is not found.
    list(settings, "Hardware Hand Shaking", "Hardware Handshaking", &OutputControls::handshaking, handshakingItems);

    // Tokens
    const QString wrappers = group("Tokens", "Wrappers");
    const std::pair<const char*, Wrapper> wrapperRows[] = {
        {"Poll", Wrapper::Poll}, {"Start", Wrapper::Start}, {"Stop", Wrapper::Stop}, {"Block", Wrapper::Block}};
    for (const auto& [caption, w] : wrapperRows) {
        t.add(p, wrappers, caption, sec, wrapperKey(w), [=, w = w](const SettingSource& s) {
            return wrapperText(s, port, w);
        });
        // Added inside the loop so that the poll string follows the Poll wrapper directly and
        // comes before Start.
        if (w == Wrapper::Poll)
            text(wrappers, "Poll String", QStringLiteral("Poll String"),
                 [](const OutputControls& c) { return c.pollString; });
    }
    // One number selects both the key and the array element, so a row cannot name one token and
    // show another.
    const auto token = [&](const QString& g, const char* caption, int which) {
        text(g, caption, tokenKey(which), [which](const OutputControls& c) { return c.tokens[size_t(which)]; });
    };
    const QString units = group("Tokens", "Units");
    token(units, "Primary", PrimaryToken);
    token(units, "Secondary", SecondaryToken);
    const QString mode = group("Tokens", "Mode");
    token(mode, "Gross", GrossToken);
    token(mode, "Tare", TareToken);
    token(mode, "Net", NetToken);
    const QString status = group("Tokens", "Status");
    token(status, "Motion", MotionToken);
    token(status, "Capacity", CapacityToken);
    token(status, "OK", OkToken);
    token(status, "Invalid", InvalidToken);

    // Weights
    const QString weight = group("Weights", "Weight");
    text(weight, "Weight Digits", QStringLiteral("Weight Digits"),
         [](const OutputControls& c) { return c.weightDigits; });
    list(weight, "Leading Zeroes", "Leading Zeroes", &OutputControls::leadingZeroes, noYesItems);
    list(weight, "Justify", "Justify", &OutputControls::justify, justifyItems);
    list(weight, "Decimal Point", "Decimal Point", &OutputControls::decimalPoint, decimalPointItems);
    text(weight, "Fixed Decimals", QStringLiteral("Fixed Decimal Places"),
         [](const OutputControls& c) { return c.fixedDecimals; });
    const QString polarity = group("Weights", "Polarity");
    t.add(p, polarity, "Include Polarity", sec, QStringLiteral("Include Polarity"),
          [=](const SettingSource& s) { return onOff(s.output(port).includePolarity); });
    list(polarity, "Positive", "Positive Polarity Token", &OutputControls::positiveToken, positiveTokenItems);
    list(polarity, "Negative", "Negative Polarity Token", &OutputControls::negativeToken, negativeTokenItems);
}

// The grid's word for a Visible value; a value the grid cannot show (it
// shows "NO" or "YES" for it) follows in brackets, since the file and the
// indicator still hold it.
QString visibleText(int field, int visible)
{
    const QString word = ticketChoiceText(field, visible);
    // Without the brackets, two stored values that the grid shows with the same word would compare
    // as equal. With them, a 5 shown as "NO" reads "NO (5)" and differs from a plain "NO".
    if (ticketVisibleToWrite(field, visible) != visible)
        return QStringLiteral("%1 (%2)").arg(word).arg(visible);
    return word;
}

// The field grid: a column per field under its heading, rows Visible, Top, Left.
void ticketGrid(Table& t, const QString& p)
{
    const QString format = QStringLiteral("Ticket Format");
    for (int f = 0; f < kTicketFieldCount; ++f) {
        // Headings are asked for one higher than the field's index, so field 0 takes heading 1.
        const QString g = ticket::heading(f + 1);
        const QString name = ticketFieldNames()[f];
        t.add(p, g, "Visible", format, name + QStringLiteral(" Visible"), [f](const SettingSource& s) {
            return visibleText(f, s.set().Ticket[size_t(f)].visible);
        });
        // The grid's Top and Left are the file's Row and Col.
        t.add(p, g, "Top", format, name + QStringLiteral(" Row"),
              [f](const SettingSource& s) { return QString::number(s.set().Ticket[size_t(f)].row); });
        t.add(p, g, "Left", format, name + QStringLiteral(" Col"),
              [f](const SettingSource& s) { return QString::number(s.set().Ticket[size_t(f)].col); });
    }
}

std::vector<SettingCaption> buildTable()
{
    // Each page's catalogue rows, then what the page shows beside them: the
    // custom outputs' designer, the ticket's field grid (below the printer
    // groups).
    Table t;
    for (const QString& page : params::pageNames()) {
        cataloguePage(t, page);
        // The extra rows hang on the exact page name; if a page were renamed, they would drop out
        // of the table without any error.
        if (page == QLatin1String("Custom Output")) {
            customOutputPort(t, page, 1);
            customOutputPort(t, page, 2);
        } else if (page == QLatin1String("Format Ticket")) {
            ticketGrid(t, page);
        }
    }
    // A member of a local is not moved by a plain return, so without std::move the whole vector
    // would be copied.
    return std::move(t.rows);
}

} // namespace

const std::vector<SettingCaption>& settingCaptions()
{
    // Built on the first call and then shared, so the returned reference stays valid for later
    // callers.
    static const std::vector<SettingCaption> table = buildTable();
    return table;
}

} // namespace dalmet
