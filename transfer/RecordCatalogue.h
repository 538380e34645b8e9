#pragma once
// The records a whole parameter set travels in between the PC and the
// indicator, one per line, each opened by a six-character tag such as
// "[CFG],". Both the upload parser and the download builder work from these
// tables: which records come in which order, the fields of each record with
// the parameter-file key each maps to, and how each field is encoded.
#include "link/ControlBytes.h"
#include "params/ParameterCatalogue.h"
#include <QString>
#include <array>
#include <vector>

namespace dalmet::transfer {

// The records and their field codes are the parameter catalogue's.
using params::FieldCode;
using params::Record;

struct RecordField {
    const char* key;
    FieldCode code;
};

// The tag as it opens the line, e.g. "[CFG],".
QString recordTag(Record r);
// The section a record opens in a parameter file ("" for records that open
// none: [CFM] and [CF2] continue the custom output section, [TAD] has none).
QString recordSection(Record r);
// The fields of the records that carry a fixed list of them
// (CFG, CAL, ANY, 420, PRN, CFM, CF2); empty for the others.
const std::vector<RecordField>& recordFields(Record r);

// Record order on the wire. The download sends CS2/CF2 only with two custom
// outputs and always ends with TAD; an upload carries the first 8 or 10.
constexpr std::array<Record, 11> kRecordOrder{Record::CFG, Record::CAL, Record::ANY, Record::R420,
                                              Record::TKT, Record::PRN, Record::CST, Record::CFM,
                                              Record::CS2, Record::CF2, Record::TAD};

// Letters of the [TKT] record. Count and Accum have two letters, one per
// printed choice.
struct TicketLetter {
    char letter;
    int field;   // TicketFieldIndex
    int visible; // the Visible value the letter stands for
    int bit;     // one bit per ticket field
};
const std::array<TicketLetter, 13>& ticketLetters();
const TicketLetter* findTicketLetter(char letter);


} // namespace dalmet::transfer
