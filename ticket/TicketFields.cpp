/*
 * Holds the fixed texts of the ticket fields and translates between the grid's wording and the
 * stored visible number. Table lookups go through tag - 1 and are guarded by isFieldTag, so an
 * unknown tag yields an empty string. The two count fields branch off through hasCountChoices.
 */
#include "ticket/TicketFields.h"

#include <array>

namespace dalmet::ticket {

const char* const kYes = "YES";
const char* const kNo = "NO";
const char* const kPiece = "PIECE";

namespace {

// secondPreview is null for fields without count choices, so it must be read only after
// hasCountChoices has been checked.
struct FieldRow {
    const char* heading;
    const char* sample;
    const char* preview;       // value printed on the sample ticket
    const char* secondPreview; // Count and Accum: the value of the second choice
};

// Indexed by tag - 1.
constexpr std::array<FieldRow, 11> kFields{{
    {"Time", "HH:MM AM", "02:05 PM", nullptr},
    {"Date", "MM/DD/YY", "03/14/25", nullptr},
    {"Gross", "GGGGGG", "  1250 lb G", nullptr},
    {"Tare", "TTTTTT", "   250 lb T", nullptr},
    {"Net", "NNNNNN", "  1000 lb N", nullptr},
    {"Count1", "COUNT1PC", "    40 PCS", "  1250 PCS GR"},
    {"Count2", "COUNT2PC", "   120 PCS", "   960 PCS NT"},
    {"Peak Wt", "PEAK WT", "  1310 lb PK", nullptr},
    {"GR Acc", "GR_ACC", " 25400 lb GR ACC", nullptr},
    {"NT Acc", "NT_ACC", " 21300 lb NT ACC", nullptr},
    {"ID", "ID", "ID 0042", nullptr},
}};

} // namespace

bool isFieldTag(int tag) { return tag >= kFirstTag && tag <= kLastTag; }

bool hasCountChoices(int tag) { return tag == kCountTag || tag == kAccumTag; }

QString heading(int tag) { return isFieldTag(tag) ? QLatin1String(kFields[size_t(tag - 1)].heading) : QString(); }

QString initialSample(int tag)
{
    return isFieldTag(tag) ? QLatin1String(kFields[size_t(tag - 1)].sample) : QString();
}

QString secondCountChoice(int tag)
{
    if (tag == kCountTag)
        return QStringLiteral("CNT GR");
    if (tag == kAccumTag)
        return QStringLiteral("CNT NT");
    return QString();
}

QString countSample(int tag, int choice)
{
    if (!hasCountChoices(tag) || (choice != 1 && choice != 2))
        return QString();
    const QString number = tag == kCountTag ? QStringLiteral("1") : QStringLiteral("2");
    // The first choice ends in PC for both fields; only the second depends on the tag. Tag 7 with
    // choice 2 gives "COUNT2NT".
    const QString kind = choice == 1 ? QStringLiteral("PC") : (tag == kCountTag ? QStringLiteral("GR") : QStringLiteral("NT"));
    return QStringLiteral("COUNT") + number + kind;
}

int visibleFromChoice(int tag, const QString& choice)
{
    const QString c = choice.trimmed();
    if (hasCountChoices(tag)) {
        // Each count field accepts only its own second choice: "CNT NT" on tag 6 gives 0, and so
        // does "YES".
        if (c.compare(secondCountChoice(tag), Qt::CaseInsensitive) == 0)
            return 2;
        return c.compare(QLatin1String(kPiece), Qt::CaseInsensitive) == 0 ? 1 : 0;
    }
    return c.compare(QLatin1String(kYes), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

QString previewValue(int tag, int visible)
{
    if (!isFieldTag(tag) || visible == 0)
        return QString();
    const FieldRow& f = kFields[size_t(tag - 1)];
    // Any other nonzero visible value, such as 3, falls through to the first preview.
    if (hasCountChoices(tag) && visible == 2)
        return QLatin1String(f.secondPreview);
    return QLatin1String(f.preview);
}

} // namespace dalmet::ticket
