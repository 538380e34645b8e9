#pragma once
// The simulated KX480 as a byte-level engine: bytes from the PC go in through
// receive(), bytes to the PC come out through the output callback. It keeps
// the indicator's display (weight, unit, gross/net, tare, zero, hold, motion)
// and speaks the display stream and the front-panel commands. It has no timers
// and no device of its own: a driver (PtyDriver, or a test) calls frameTick()
// at the frame rate and advance() as time passes.
//
// Other modes of the indicator (PC mode, the bootstrap loader, ...) plug in as
// an IndicatorMode: while one is active it takes every incoming byte, and the
// display stream pauses unless the mode says otherwise. A mode is entered by
// enterMode(), or by a text that addModeEntry() registers (seen in the
// incoming bytes while no mode is active), and ends with leaveMode().
#include <QByteArray>
#include <QRandomGenerator>
#include <functional>
#include <memory>
#include <vector>

namespace kx480 {

class Indicator;
class NoisyWeight;

class IndicatorMode {
public:
    virtual ~IndicatorMode() = default;
    // Bytes from the PC while this mode holds the line; reply with ind.send().
    virtual void receive(Indicator& ind, const QByteArray& bytes) = 0;
    // Time passes (ms since the last call); lets a mode time out or reply late.
    virtual void advance(Indicator& /*ind*/, int /*ms*/) {}
    // Whether display frames keep streaming while the mode is active.
    virtual bool streamsDisplay() const { return false; }
};

enum class Unit { Lb, Kg, G, Oz };
enum class StreamMode { Continuous, Demand };

// Faults for tests: each changes what the display stream puts on the line.
struct Faults {
    bool silent = false;      // nothing at all is sent
    bool garbage = false;     // random bytes (never EOT) before each frame
    bool split = false;       // each frame leaves in three pieces
    bool shortFrames = false; // frames of 10 characters before the EOT
    int burstFrames = 0;      // the next frame tick sends this many frames at once
};

class Indicator {
public:
    using Output = std::function<void(const QByteArray&)>;
    using ModeFactory = std::function<std::unique_ptr<IndicatorMode>()>;

    static constexpr char kEot = 0x04;
    static constexpr char kCr = 0x0D;
    static constexpr char kBel = 0x07;
    static constexpr char kEnq = 0x05;
    // After an ENQ the display stream pauses this long, so that the status
    // lines of a fieldbus poll are not mixed with display frames.
    static constexpr int kFieldbusQuietMs = 2000;
    static constexpr int kFrameLength = 17;

    explicit Indicator(Output out = {});
    ~Indicator();
    void setOutput(Output out) { out_ = std::move(out); }

    // Bytes from the PC.
    void receive(const QByteArray& bytes);
    // One period of the display stream (CONTINUOUS mode sends a frame).
    void frameTick();
    // Time passes: drift, motion, and the active mode's own time.
    void advance(int ms);
    // Sends bytes to the PC (modes reply through this).
    void send(const QByteArray& bytes);

    // Modes.
    void enterMode(std::unique_ptr<IndicatorMode> mode);
    // Ends the active mode; safe to call from inside the mode's receive().
    void leaveMode();
    IndicatorMode* mode() const { return mode_.get(); }
    void addModeEntry(const QByteArray& text, ModeFactory factory);

    // The display: 17 characters (without the EOT).
    QByteArray displayFrame() const;
    QByteArray displayText() const; // positions 1-7

    // Settings.
    StreamMode streamMode() const { return streamMode_; }
    void setStreamMode(StreamMode m) { streamMode_ = m; }
    Faults& faults() { return faults_; }
    void setWeightKg(double kg) { weightKg_ = kg; }
    double weightKg() const { return weightKg_; }
    void setDrift(bool on) { drift_ = on; }
    // A creeping, noisy load cell (NoisyWeight.h).
    void setNoisy(bool on);
    bool noisy() const { return noisy_ != nullptr; }
    void setHold(bool on);
    bool hold() const { return hold_; }
    void setMotion(bool on) { motion_ = on; }
    void setUnit(Unit u) { unit_ = u; }
    Unit unit() const { return unit_; }
    bool net() const { return net_; }
    double tareKg() const { return tareKg_; }
    bool inMenu() const { return menu_; }
    void setSeed(quint32 seed) { random_.seed(seed); }

    // The fieldbus status line that answers ENQ (ended by CR LF on the line).
    // Empty: a line made from the current weight. Silent: ENQ goes unanswered.
    void setFieldbusLine(const QByteArray& line) { fieldbusLine_ = line; }
    QByteArray fieldbusLine() const { return fieldbusLine_; }
    void setFieldbusSilent(bool on) { fieldbusSilent_ = on; }
    bool fieldbusSilent() const { return fieldbusSilent_; }
    // The line the next ENQ gets, without its CR LF.
    QByteArray fieldbusReply() const;

    // What the PC asked for, for tests and the status line.
    struct Counters {
        int frames = 0;
        int requests = 0; // CRs in DEMAND mode
        int pokes = 0;    // "?"
        int prints = 0;
        int enquiries = 0; // ENQ, the fieldbus poll
        QByteArray keys;  // every command byte acted on, in order
    };
    const Counters& counters() const { return counters_; }

private:
    void command(char c);
    void applyTare(const QByteArray& text);
    void sendFrame();
    void answerFieldbus();
    double grossKg() const;
    double shownKg() const;
    void checkModeEntries(const QByteArray& bytes);

    Output out_;
    std::unique_ptr<IndicatorMode> mode_;
    std::vector<std::unique_ptr<IndicatorMode>> retired_;
    struct Entry {
        QByteArray text;
        ModeFactory factory;
    };
    std::vector<Entry> entries_;
    QByteArray recent_; // the last bytes seen, for mode entry texts

    StreamMode streamMode_ = StreamMode::Continuous;
    Faults faults_;
    Unit unit_ = Unit::Lb;
    double weightKg_ = 0;
    double zeroKg_ = 0;
    double tareKg_ = 0;
    double heldKg_ = 0;
    bool net_ = false;
    bool hold_ = false;
    bool motion_ = false;
    bool drift_ = false;
    bool menu_ = false;
    double driftKg_ = 0;
    double jitterKg_ = 0;
    std::unique_ptr<NoisyWeight> noisy_;
    double noisyKg_ = 0;
    qint64 elapsedMs_ = 0;
    bool inTare_ = false;
    QByteArray tareText_;
    QRandomGenerator random_{480};
    QByteArray fieldbusLine_;
    bool fieldbusSilent_ = false;
    int fieldbusQuietMs_ = 0;
    Counters counters_;
};

const char* unitCode(Unit u);

} // namespace kx480
