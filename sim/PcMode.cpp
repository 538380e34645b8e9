/*
 * Plays the indicator's side of PC mode, in which the PC reads or writes the configuration as
 * tagged records. enterPcMode() answers ACK and hands out a PcMode, or answers NAK and returns
 * null. In the mode, "u" sends the records between STX and EOT and waits for the PC's verdict,
 * while "d" is answered with "ready" and the text between STX and EOT goes to acceptDownload().
 * Either exchange ends the mode once it is settled. The records live in the PcModeConfig, not in
 * the mode, so a later upload sends what an earlier download stored.
 */
#include "sim/PcMode.h"

#include "sim/PcModeLineFaults.h"

#include <QStringList>

namespace kx480 {

namespace {

constexpr char kStx = 0x02;
constexpr char kEot = 0x04;
constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
// PC mode ends by itself after this long without a byte from the PC.
constexpr int kIdleLimitMs = 60000;

const QList<QByteArray>& tagOrder()
{
    // The order matters: the lists are cut by position, the first eight records belonging to every
    // exchange and the last two to the second output.
    static const QList<QByteArray> tags{"[CFG],", "[CAL],", "[ANY],", "[420],", "[TKT],",
                                        "[PRN],", "[CST],", "[CFM],", "[CS2],", "[CF2],"};
    return tags;
}

// Fields of the records with a fixed count of them.
int fieldCount(const QByteArray& tag)
{
    if (tag == "[CFG],")
        return 28;
    if (tag == "[CAL],")
        return 7;
    if (tag == "[ANY],")
        return 5;
    if (tag == "[420],")
        return 6;
    if (tag == "[PRN],")
        return 4;
    if (tag == "[CFM]," || tag == "[CF2],")
        return 29;
    if (tag == "[TAD],")
        return 6;
    // Reached for records without a fixed count; wholeRecord() deals with those before it asks.
    return -1;
}

bool allDigits(const QByteArray& s)
{
    if (s.isEmpty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Whether a record's text (after its tag) is whole; why says what is wrong.
bool wholeRecord(const QByteArray& tag, const QByteArray& text, QString* why)
{
    const auto bad = [&](const QString& w) {
        *why = QString::fromLatin1(tag) + QLatin1Char(' ') + w;
        return false;
    };
    for (char c : text)
        if (uchar(c) < 0x20)
            return bad(QStringLiteral("holds a control character"));
    // Only the closing comma is checked here, not a field count, so commas inside the text do no
    // harm; an empty text is refused.
    if (tag == "[CST]," || tag == "[CS2],")
        return text.endsWith(',') ? true : bad(QStringLiteral("does not end with a comma"));
    if (!text.isEmpty() && !text.endsWith(','))
        return bad(QStringLiteral("does not end with a comma"));
    // The closing comma goes first, or split() would add an empty field: "1,1,1,1,0," gives five
    // fields, as [ANY] needs. An empty text gives none, which only [TKT] accepts.
    const QList<QByteArray> fields = text.isEmpty() ? QList<QByteArray>() : text.chopped(1).split(',');
    if (tag == "[TKT],") {
        // Entries come in threes, a letter, a row and a column: "t,10,6," is one.
        if (fields.size() % 3 != 0)
            return bad(QStringLiteral("has an incomplete entry"));
        for (qsizetype i = 0; i < fields.size(); i += 3) {
            if (fields[i].size() != 1 || !QByteArray("tdGTNCcAaPgnI").contains(fields[i].at(0)))
                return bad(QStringLiteral("has an unknown letter"));
            if (!allDigits(fields[i + 1]) || !allDigits(fields[i + 2]))
                return bad(QStringLiteral("has a row or column that is not a number"));
        }
        return true;
    }
    const int n = fieldCount(tag);
    if (fields.size() != n)
        return bad(QStringLiteral("has %1 fields instead of %2").arg(fields.size()).arg(n));
    if (tag == "[TAD],")
        for (const QByteArray& f : fields)
            if (f.size() != 2 || !allDigits(f))
                return bad(QStringLiteral("has a field that is not two digits"));
    return true;
}

QString shown(const QByteArray& b)
{
    QString out;
    for (char c : b)
        out += (uchar(c) >= 0x20 && uchar(c) < 0x7f) ? QString(QLatin1Char(c))
                                                      : QStringLiteral("<%1>").arg(uchar(c), 2, 16, QLatin1Char('0'));
    return out;
}

class PcMode : public IndicatorMode {
public:
    explicit PcMode(PcModeConfig& c)
        : c_(c)
    {
    }

    void receive(Indicator& ind, const QByteArray& bytes) override
    {
        idleMs_ = 0;
        for (char c : bytes) {
            // NAK from the PC abandons whatever runs, as the indicator's own
            // NAK does towards the PC; after an upload it is the PC's answer.
            if (c == kNak && state_ != State::UploadSent) {
                say(QStringLiteral("pc mode: the PC abandoned the operation (NAK), back to the display"));
                ind.leaveMode();
                return;
            }
            switch (state_) {
            case State::Ready: ready(ind, c); break;
            case State::UploadSent: uploadReply(ind, c); break;
            case State::AwaitStx:
                if (c == kStx) {
                    state_ = State::Collecting;
                    text_.clear();
                }
                break;
            case State::Collecting:
                if (c == kEot)
                    downloadDone(ind);
                else
                    text_ += c;
                break;
            }
            // The object itself is still alive, since the Indicator only retires it; the rest of
            // the bytes are dropped.
            if (ind.mode() != this)
                return; // the mode has ended
        }
    }

    void advance(Indicator& ind, int ms) override
    {
        idleMs_ += ms;
        // receive() sets the count back to zero, so only unbroken silence adds up to the limit.
        if (idleMs_ >= kIdleLimitMs) {
            say(QStringLiteral("pc mode: nothing from the PC for a minute, back to the display"));
            ind.leaveMode();
        }
    }

private:
    // Nothing leads back to Ready: an upload or download, once begun, ends with the mode.
    enum class State { Ready, UploadSent, AwaitStx, Collecting };

    void say(const QString& s)
    {
        if (c_.log)
            c_.log(s);
    }

    void ready(Indicator& ind, char c)
    {
        // Folds capitals to small letters for this match only; the requests below compare the byte
        // as it came, so a capital "U" is no upload request.
        recent_ = (recent_ + char(c >= 'A' && c <= 'Z' ? c + 32 : c)).right(6);
        if (recent_ == "pcmode") {
            pendingDownload_ = false;
            recent_.clear();
            ind.send(QByteArray(1, kAck)); // asked again: still in PC mode
            return;
        }
        // The byte after "pcmod" was not the "e" that would have ended the word above, so the "d"
        // was a request after all; this byte is used up.
        if (pendingDownload_) {
            pendingDownload_ = false;
            startDownload(ind);
            return;
        }
        if (c == 'u') {
            sendUpload(ind);
            state_ = State::UploadSent;
        } else if (c == 'd') {
            // The "d" of a repeated "pcmode" is not a request: wait for the next byte.
            if (recent_.endsWith("pcmod"))
                pendingDownload_ = true;
            else
                startDownload(ind);
        }
    }

    void startDownload(Indicator& ind)
    {
        say(QStringLiteral("pc mode: download asked for, ready"));
        ind.send("ready");
        state_ = State::AwaitStx;
    }

    void sendUpload(Indicator& ind)
    {
        // Counted before the fault check, so an upload that stays silent counts too; the caller
        // moves to UploadSent either way.
        ++c_.uploadsSent;
        if (c_.faults.silentUpload) {
            say(QStringLiteral("pc mode: upload asked for; staying silent (fault)"));
            return;
        }
        const QList<QByteArray> lines = c_.uploadLines();
        say(QStringLiteral("pc mode: sending %1 records").arg(lines.size()));
        const bool apart = c_.faults.splitRecords && c_.sendApart;
        const auto out = [&](const QByteArray& b) { apart ? c_.sendApart(b) : ind.send(b); };
        QByteArray whole;
        if (!c_.faults.noStx)
            whole += kStx;
        for (const QByteArray& line : lines) {
            const QByteArray record = line + "\r\n";
            // Each record leaves in two pieces, and the STX rides with the very first. whole is
            // then cleared, so only the EOT is left for the last send.
            if (apart) {
                out(whole + record.left(record.size() / 2));
                out(record.mid(record.size() / 2));
                whole.clear();
            } else {
                whole += record;
            }
        }
        whole += kEot;
        sendOverFaultyLine(c_, whole, out);
    }

    void uploadReply(Indicator& ind, char c)
    {
        if (c == kAck) {
            ++c_.uploadsAcknowledged;
            say(QStringLiteral("pc mode: the PC took the upload (ACK)"));
            ind.leaveMode();
        } else if (c == kNak) {
            say(QStringLiteral("pc mode: the PC refused the upload (NAK)"));
            ind.leaveMode();
        }
    }

    void downloadDone(Indicator& ind)
    {
        // Kept whatever the outcome, also when the text is refused.
        c_.lastDownload = text_;
        for (const QByteArray& line : text_.split('\n'))
            if (!line.trimmed().isEmpty())
                say(QStringLiteral("pc mode: received %1").arg(shown(line.trimmed())));
        // Answers before acceptDownload() is called, so the held records stay unchanged.
        if (c_.faults.readyAfterText) {
            say(QStringLiteral("pc mode: aborting the download (fault)"));
            ind.send("ready");
            ind.leaveMode();
            return;
        }
        QString why;
        if (c_.acceptDownload(text_, &why)) {
            ++c_.downloadsAccepted;
            say(QStringLiteral("pc mode: download accepted"));
            sendOverFaultyLine(c_, QByteArray(1, kAck), [&](const QByteArray& b) { ind.send(b); });
        } else {
            ++c_.downloadsRefused;
            say(QStringLiteral("pc mode: download refused: %1").arg(why));
            ind.send(QByteArray(1, kNak));
        }
        // Accepted or refused, the mode ends; another try has to enter PC mode again.
        ind.leaveMode();
    }

    // Held by reference, so the config must outlive the mode.
    PcModeConfig& c_;
    State state_ = State::Ready;
    QByteArray recent_;
    bool pendingDownload_ = false;
    QByteArray text_;
    int idleMs_ = 0;
};

} // namespace

PcModeConfig::PcModeConfig()
{
    // Each text keeps its closing comma, the form in which records are sent and checked. The clock
    // is not among them; it has a member of its own.
    records = {
        {"[CFG],", "0,2,1,1,0,0,0,0,\"Barrels\",1.0,1.000,0,1,3,3,1,2,02,3,1,1,2,1,1,3,3,2,2,"},
        {"[CAL],", "5000,1,4,4,1.0000,1,2,"},
        {"[ANY],", "1,1,1,1,0,"},
        {"[420],", "0,5000,1,1,0,0,"},
        {"[TKT],", "t,10,6,d,10,8,G,12,8,T,14,8,N,16,8,"},
        {"[PRN],", "1,1,12,1,"},
        {"[CST],", "<A><B><C><G><T>,"},
        {"[CFM],", "0,0,0,6,0,0,0,0,1,0,0,4,0D,W<D>,2,02,3,0D,0,20,lb,kg,M,O,GR,TA,NT,,I,"},
        {"[CS2],", "<W><S>[ ]<U>[ ]<M>[  ],"},
        {"[CF2],", "0,1,0,7,1,1,1,2,1,0,0,0,0D,,2,02,4,0D,0,20,LB,KG,MO,OR,G,T,N,OK,IN,"},
    };
}

QList<QByteArray> PcModeConfig::heldLines() const
{
    QList<QByteArray> lines;
    for (const QByteArray& tag : tagOrder()) {
        if (!secondOutput && (tag == "[CS2]," || tag == "[CF2],"))
            continue;
        // A record that is not held still goes out as its bare tag, which keeps the line positions
        // fixed.
        const auto it = records.find(tag);
        lines << tag + (it == records.end() ? QByteArray() : it->second);
    }
    return lines;
}

QList<QByteArray> PcModeConfig::uploadLines() const
{
    // Gives eight lines when only eight are asked for, ten with a second output, and otherwise
    // nine.
    QList<QByteArray> lines = heldLines().mid(0, 8);
    if (uploadRecords == 8)
        return lines;
    if (secondOutput)
        return heldLines();
    // Without a second output the clock takes the ninth line.
    lines << "[TAD]," + (clock.isEmpty() ? QByteArray("12,00,00,01,01,26,") : clock);
    return lines;
}

bool PcModeConfig::acceptDownload(const QByteArray& text, QString* why)
{
    QList<QByteArray> lines;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line;
    }
    // A line end after the last record leaves an empty piece behind, which must not count as a
    // record.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Eight records and the clock make 9; the second output's two make 11.
    if (lines.size() != 9 && lines.size() != 11) {
        *why = QStringLiteral("%1 records instead of 9 or 11").arg(lines.size());
        return false;
    }
    const bool second = lines.size() == 11;
    // Records are gathered here and nothing is stored until all lines have passed, so a refused
    // download leaves the configuration as it was.
    std::map<QByteArray, QByteArray> got;
    QList<QByteArray> expected = tagOrder();
    if (!second)
        expected = expected.mid(0, 8);
    expected << "[TAD],";
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& tag = expected[i];
        if (!lines[i].startsWith(tag)) {
            *why = QStringLiteral("line %1 is not %2").arg(i + 1).arg(QString::fromLatin1(tag));
            return false;
        }
        const QByteArray fields = lines[i].mid(tag.size());
        if (!wholeRecord(tag, fields, why))
            return false;
        got[tag] = fields;
    }
    // The clock is kept apart from the records, so uploadLines() can add it as the ninth line.
    clock = got["[TAD],"];
    got.erase("[TAD],");
    if (!second) {
        // The second output's records stay as they were, unused.
        for (const char* t : {"[CS2],", "[CF2],"})
            if (records.count(t))
                got[t] = records[t];
    }
    records = got;
    applyAlteredValue(records, alteredValue, log);
    secondOutput = second;
    return true;
}

std::unique_ptr<IndicatorMode> enterPcMode(Indicator& ind, PcModeConfig& config)
{
    // Counts refused entries too.
    ++config.pcModeEntries;
    if (config.faults.nakPcMode) {
        if (config.log)
            config.log(QStringLiteral("pc mode: refused (fault), NAK"));
        ind.send(QByteArray(1, kNak));
        return nullptr;
    }
    if (config.log)
        config.log(QStringLiteral("pc mode: entered, ACK"));
    ind.send(QByteArray(1, kAck));
    return std::make_unique<PcMode>(config);
}

} // namespace kx480
