#pragma once
// One complete set of indicator settings, one field per key of a parameter
// file. List-backed fields are item indexes into the lists of
// ParameterLists.h, -1 when nothing is selected; free values are kept as the
// text typed (numbers are checked only when a file is written). Field names
// follow the editor controls that show them.
//
// A new ParameterSet holds the read defaults (what a key reads as when the
// file does not have it); the parameter catalogue (ParameterCatalogue.h)
// says what they are.
#include <QString>
#include <QStringList>
#include <array>

namespace dalmet {

// A field of the printed ticket: whether it is printed and where it starts.
struct TicketField {
    // 0 not printed, 1 printed; Count and Accum also 2 (see ticketChoiceText).
    // A value read from a file is kept as it stands until the ticket grid
    // normalises it.
    int visible = 1;
    int row = 10; // ticket line
    int col = 6;  // character column
    bool operator==(const TicketField&) const = default;
};

constexpr int kTicketFieldCount = 11;
enum TicketFieldIndex { TicketTime, TicketDate, TicketGross, TicketTare, TicketNet, TicketCount, TicketAccum,
                        TicketPeak, TicketGrAcc, TicketNtAcc, TicketId };
// Key prefixes, in file order: "Time", "Date", ..., "ID".
const QStringList& ticketFieldNames();
// What the ticket grid shows for a stored Visible value: "YES"/"NO"; for
// Count "PIECE"/"CNT GR", for Accum "PIECE"/"CNT NT"; "NO" for anything else.
QString ticketChoiceText(int field, int visible);
// The Visible value a save writes for a field.
int ticketVisibleToWrite(int field, int visible);

struct ParameterSet {
    ParameterSet();
    // Every field zero or empty: only for working out the defaults.
    struct Blank {};
    explicit ParameterSet(Blank);

    // [Configuration]
    int TimeEdit{};
    int DisplayRate{};
    int ZeroRange{};
    int SleepMode{};
    int BackLight{};
    int TimeInSeconds{};
    int OperatingMode{};
    bool RadioLB{};
    bool RadioKG{};
    bool RadioGM{};
    bool RadioOZ{};
    bool RadioLBOZ{};
    bool RadioCustom{};
    QString CustomName;
    QString CustomFactor;
    int CustomResolution{};
    int Interface1{};
    int PrintMode1{};
    int Com1Baud{};
    int Com1Parity{};
    int Com1StopBits{};
    int Com1DataBits{};
    int Interface2{};
    int PrintMode2{};
    int Com2Baud{};
    int Com2Parity{};
    int Com2StopBits{};
    int Com2DataBits{};

    // [Calibration]
    QString ScaleCapacity;
    int PrimaryUnits{};
    int AZTracking{};
    int MotionBand{};
    int DivisionSize{}; // index into lists::divisions(PrimaryUnits)
    int Filter{};
    int AutoTareMode{};

    // [FieldBus]
    QString NEBusID;
    int NEBusBaud{};
    int NEBusType{};
    int NEBusEndian{};
    bool NEEthernet{}; // Network Type: false "Field Bus", true "Ethernet"

    // [4to20ma]
    int _4to20_Enabled{};
    QString _4to20_Low;
    QString _4to20_High;
    int _4to20_Mode{};
    QString Setpoint1;
    QString Setpoint2;

    // [Ticket Format]
    std::array<TicketField, kTicketFieldCount> Ticket;

    // [Ticket]
    int Printer{};
    int LinesPerInch{};
    QString CharWidth;
    int Inhibit{};

    // [Page Size]
    QString EditHeight;
    QString EditWidth;
    QString EditTop;
    QString EditLeft;
    QString EditBottom;
    QString EditRight;

    // [Custom Output] and [Custom Output 2]: "key=value" lines as the file
    // holds them.
    QStringList TempCom1;
    QStringList TempCom2;

    bool operator==(const ParameterSet&) const = default;
};

// The values a new parameter set starts with (New, or the editor opened
// without a file). The network type is not part of them: it keeps the value
// that set already has.
void applyFactoryDefaults(ParameterSet& set);
ParameterSet factoryDefaults();

} // namespace dalmet
