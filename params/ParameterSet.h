#pragma once
// One complete set of indicator settings, one field per key of a parameter
// file. List-backed fields are item indexes into the lists of
// ParameterLists.h, -1 when nothing is selected; free values are kept as the
// text typed (numbers are checked only when a file is written). Field names
// follow the editor controls that show them.
//
// The member initialisers are the read defaults: what a key reads as when the
// file does not have it.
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

    // [Configuration]
    int TimeEdit = 0;
    int DisplayRate = 0;
    int ZeroRange = 0;
    int SleepMode = 0;
    int BackLight = 0;
    int TimeInSeconds = 0;
    int OperatingMode = 0;
    bool RadioLB = true;
    bool RadioKG = false;
    bool RadioGM = false;
    bool RadioOZ = false;
    bool RadioLBOZ = false;
    bool RadioCustom = false;
    QString CustomName;
    QString CustomFactor = QStringLiteral("0.0");
    int CustomResolution = 13; // "1.0"
    int Interface1 = 0;
    int PrintMode1 = 0;
    int Com1Baud = 3;
    int Com1Parity = 2;
    int Com1StopBits = 1;
    int Com1DataBits = 1;
    int Interface2 = 0;
    int PrintMode2 = 0;
    int Com2Baud = 3;
    int Com2Parity = 2;
    int Com2StopBits = 1;
    int Com2DataBits = 1;

    // [Calibration]
    QString ScaleCapacity = QStringLiteral("0");
    int PrimaryUnits = 0;
    int AZTracking = 3;
    int MotionBand = 3;
    int DivisionSize = 12; // index into lists::divisions(PrimaryUnits); "1.0"
    int Filter = 0;
    int AutoTareMode = 1;

    // [FieldBus]
    QString NEBusID = QStringLiteral("0");
    int NEBusBaud = 0;
    int NEBusType = 0;
    int NEBusEndian = 0;
    bool NEEthernet = false; // Network Type: false "Field Bus", true "Ethernet"

    // [4to20ma]
    int _4to20_Enabled = 0;
    QString _4to20_Low = QStringLiteral("0");
    QString _4to20_High = QStringLiteral("0");
    int _4to20_Mode = 0;
    QString Setpoint1 = QStringLiteral("0");
    QString Setpoint2 = QStringLiteral("0");

    // [Ticket Format]
    std::array<TicketField, kTicketFieldCount> Ticket;

    // [Ticket]
    int Printer = 0;
    int LinesPerInch = 0;
    QString CharWidth = QStringLiteral("12");
    int Inhibit = 0;

    // [Page Size]
    QString EditHeight = QStringLiteral("11.0");
    QString EditWidth = QStringLiteral("8.5");
    QString EditTop = QStringLiteral("0.5");
    QString EditLeft = QStringLiteral("0.5");
    QString EditBottom = QStringLiteral("0.5");
    QString EditRight = QStringLiteral("0.5");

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
