#include "transfer/RecordCatalogue.h"

#include "params/ParameterSet.h"

namespace dalmet::transfer {

namespace {
using C = FieldCode;

const std::vector<RecordField> kCfg{
    {"Time", C::Number},
    {"Display Rate", C::IndexPlusOne},
    {"lb Units", C::Flag},
    {"kg Units", C::Flag},
    {"gm Units", C::Flag},
    {"oz Units", C::Flag},
    {"lb-oz Units", C::Flag},
    {"Custom Units", C::Flag},
    {"Custom Name", C::Quoted},
    {"Custom Factor", C::TrimmedText},
    {"Custom Resolution", C::Resolution},
    {"Zero Range", C::Number},
    {"Sleep Mode", C::IndexPlusOne},
    {"Backlight", C::IndexPlusOne},
    {"Time In Seconds", C::IndexPlusOne},
    {"Operating Mode", C::IndexPlusOne},
    {"Com1 Interface", C::IndexPlusOne},
    {"Com1 Mode", C::IndexPlusOne},
    {"Com1 Baud", C::IndexPlusOne},
    {"Com1 Parity", C::IndexPlusOne},
    {"Com1 StopBits", C::IndexPlusOne},
    {"Com1 DataBits", C::IndexPlusOne},
    {"Com2 Interface", C::IndexPlusOne},
    {"Com2 Mode", C::IndexPlusOne},
    {"Com2 Baud", C::IndexPlusOne},
    {"Com2 Parity", C::IndexPlusOne},
    {"Com2 StopBits", C::IndexPlusOne},
    {"Com2 DataBits", C::IndexPlusOne},
};

const std::vector<RecordField> kCal{
    {"Scale Capacity", C::TrimmedText},  {"Primary Units", C::IndexPlusOne}, {"Auto Zero Tracking", C::IndexPlusOne},
    {"Motion Band", C::IndexPlusOne},    {"Division Size", C::Resolution},   {"Digital Filter", C::IndexPlusOne},
    {"Auto Tare Mode", C::IndexPlusOne},
};

const std::vector<RecordField> kAny{
    {"Node Address", C::Text},        {"Bus Baud Rate", C::IndexPlusOne}, {"Bus Data Type", C::IndexPlusOne},
    {"Bus Endian", C::IndexPlusOne}, {"Network Type", C::Flag},
};

const std::vector<RecordField> k420{
    {"Low Weight", C::TrimmedText},   {"High Weight", C::TrimmedText}, {"420 Mode", C::IndexPlusOne},
    {"420 Enabled", C::IndexPlusOne}, {"Setpoint1", C::TrimmedText},   {"Setpoint2", C::TrimmedText},
};

const std::vector<RecordField> kPrn{
    {"Printer", C::IndexPlusOne},
    {"Lines/Inch", C::IndexPlusOne},
    {"Char Width", C::Text},
    {"Inhibit", C::IndexPlusOne},
};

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
    switch (r) {
    case Record::CFG: return kCfg;
    case Record::CAL: return kCal;
    case Record::ANY: return kAny;
    case Record::R420: return k420;
    case Record::PRN: return kPrn;
    case Record::CFM:
    case Record::CF2: return kCfm;
    default: return kNone;
    }
}

const std::array<TicketLetter, 13>& ticketLetters()
{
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
    for (const TicketLetter& t : ticketLetters())
        if (t.letter == letter)
            return &t;
    return nullptr;
}

} // namespace dalmet::transfer
