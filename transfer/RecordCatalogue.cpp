/*
 * Holds the tables that tie each transfer record to its tag, its file section and its fields, and
 * the table of ticket letters. Five records take their fields from the parameter catalogue, sorted
 * by position; the two custom output format records share one list written out here, and the rest
 * get an empty one. A field's index in its list is its place on the line, so the order is part of
 * the protocol.
 */
#include "transfer/RecordCatalogue.h"

#include "params/ParameterSet.h"

#include <algorithm>

namespace dalmet::transfer {

namespace {
using C = FieldCode;

// The fields the catalogue places in a record, by position.
std::vector<RecordField> catalogueFields(Record r)
{
    // Position 0 or below means the parameter has no place in a record. The number serves only for
    // sorting, so gaps close up: positions 1, 2 and 5 become indexes 0, 1 and 2.
    std::vector<std::pair<int, RecordField>> placed;
    for (const params::Parameter& p : params::catalogue())
        if (p.position > 0 && p.record == r)
            placed.push_back({p.position, {p.key, p.code}});
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RecordField> fields;
    for (const auto& f : placed)
        fields.push_back(f.second);
    return fields;
}

// Inserting or moving an entry shifts the later fields of both [CFM] and [CF2];
// compareSentWithHeld() pairs texts with these entries by index alone.
const std::vector<RecordField> kCfm{
    {"Checksum", C::Number},
    {"Delimited", C::Number},
    {"Hardware Handshaking", C::Number},
    {"Weight Digits", C::Text},
    {"Leading Zeroes", C::Number},
    {"Include Polarity", C::Number},
    {"Decimal Point", C::Number},
    {"Fixed Decimal Places", C::Text},
    {"Justify", C::Number},
    {"Positive Polarity Token", C::Number},
    {"Negative Polarity Token", C::Number},
    {"Poll Token", C::Number},
    {"Poll Char Token", C::Hex},
    {"Poll String", C::Text},
    {"Start Token", C::Number},
    {"Start Char Token", C::Hex},
    {"Stop Token", C::Number},
    {"Stop Char Token", C::Hex},
    {"Block Token", C::Number},
    {"Block Char Token", C::Hex},
    {"Primary Units Token", C::Text},
    {"Secondary Units Token", C::Text},
    {"Motion Token", C::Text},
    {"Out of Range Token", C::Text},
    {"Gross Token", C::Text},
    {"Tare Token", C::Text},
    {"Net Token", C::Text},
    {"OK Token", C::Text},
    {"Invalid Token", C::Text},
};

const std::vector<RecordField> kNone;

} // namespace

QString recordTag(Record r)
{
    // The tags are equally long and differ from one another, so a line can start with at most one
    // of them.
    switch (r) {
    case Record::CFG: return QStringLiteral("[CFG],");
    case Record::CAL: return QStringLiteral("[CAL],");
    case Record::ANY: return QStringLiteral("[ANY],");
    case Record::R420: return QStringLiteral("[420],");
    case Record::TKT: return QStringLiteral("[TKT],");
    case Record::PRN: return QStringLiteral("[PRN],");
    case Record::CST: return QStringLiteral("[CST],");
    case Record::CFM: return QStringLiteral("[CFM],");
    case Record::CS2: return QStringLiteral("[CS2],");
    case Record::CF2: return QStringLiteral("[CF2],");
    case Record::TAD: return QStringLiteral("[TAD],");
    }
    return {};
}

QString recordSection(Record r)
{
    switch (r) {
    case Record::CFG: return QStringLiteral("Configuration");
    case Record::CAL: return QStringLiteral("Calibration");
    case Record::ANY: return QStringLiteral("FieldBus");
    case Record::R420: return QStringLiteral("4to20ma");
    case Record::TKT: return QStringLiteral("Ticket Format");
    case Record::PRN: return QStringLiteral("Ticket");
    case Record::CST: return QStringLiteral("Custom Output");
    case Record::CS2: return QStringLiteral("Custom Output 2");
    default: return {};
    }
}

const std::vector<RecordField>& recordFields(Record r)
{
    // Built on the first call and kept to the program's end, so callers may hold the returned
    // reference.
    static const std::vector<RecordField> cfg = catalogueFields(Record::CFG);
    static const std::vector<RecordField> cal = catalogueFields(Record::CAL);
    static const std::vector<RecordField> any = catalogueFields(Record::ANY);
    static const std::vector<RecordField> r420 = catalogueFields(Record::R420);
    static const std::vector<RecordField> prn = catalogueFields(Record::PRN);
    switch (r) {
    case Record::CFG: return cfg;
    case Record::CAL: return cal;
    case Record::ANY: return any;
    case Record::R420: return r420;
    case Record::PRN: return prn;
    case Record::CFM:
    case Record::CF2: return kCfm;
    default: return kNone;
    }
}

const std::array<TicketLetter, 13>& ticketLetters()
{
    // Both letters of a pair share one bit: C and c are 32, A and a 64. A mask of these bits
    // therefore counts a field once, whichever letter stood for it.
    static const std::array<TicketLetter, 13> letters{{
        {'t', TicketTime, 1, 1},
        {'d', TicketDate, 1, 2},
        {'G', TicketGross, 1, 4},
        {'T', TicketTare, 1, 8},
        {'N', TicketNet, 1, 16},
        {'C', TicketCount, 1, 32},
        {'c', TicketCount, 2, 32},
        {'A', TicketAccum, 1, 64},
        {'a', TicketAccum, 2, 64},
        {'P', TicketPeak, 1, 128},
        {'g', TicketGrAcc, 1, 256},
        {'n', TicketNtAcc, 1, 512},
        {'I', TicketId, 1, 1024},
    }};
    return letters;
}

const TicketLetter* findTicketLetter(char letter)
{
    // The match keeps letter case, since T is tare and t is time. The pointer leads into the
    // static table; null means an unknown letter.
    for (const TicketLetter& t : ticketLetters())
        if (t.letter == letter)
            return &t;
    return nullptr;
}

} // namespace dalmet::transfer
