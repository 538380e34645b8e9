/*
 * Turns bytes from the PC into indicator state, and that state into display frames. receive()
 * offers each byte first to the active mode, then to the mode entry texts, then to a tare being
 * typed, and last to command(). Weights are kept in kilograms and converted only when text is
 * made, so changing the unit leaves zero and tare intact. sendFrame() and answerFieldbus() apply
 * the faults and hand their bytes to send(). advance() moves the simulated time that drift, the
 * fieldbus pause and a mode's timeout depend on.
 */
#include "sim/Indicator.h"

#include "sim/NoisyWeight.h"

#include <algorithm>
#include <cmath>

namespace kx480 {

namespace {
constexpr double kLbPerKg = 2.2046226;
constexpr double kOzPerKg = 35.273962;
constexpr int kMaxTareChars = 10;

double toUnit(double kg, Unit u)
{
    switch (u) {
    case Unit::Lb: return kg * kLbPerKg;
    case Unit::Kg: return kg;
    case Unit::G: return kg * 1000;
    case Unit::Oz: return kg * kOzPerKg;
    }
    return kg;
}

int decimalsOf(Unit u)
{
    switch (u) {
    case Unit::Lb:
    case Unit::Kg: return 2;
    case Unit::G: return 0;
    case Unit::Oz: return 1;
    }
    return 0;
}
} // namespace

const char* unitCode(Unit u)
{
    switch (u) {
    case Unit::Lb: return "LB";
    case Unit::Kg: return "KG";
    case Unit::G: return "G ";
    case Unit::Oz: return "OZ";
    }
    return "  ";
}

Indicator::Indicator(Output out)
    : out_(std::move(out))
{
}

Indicator::~Indicator() = default;

void Indicator::send(const QByteArray& bytes)
{
    if (faults_.silent || bytes.isEmpty() || !out_)
        return;
    out_(bytes);
}

// The old mode is retired rather than destroyed, as it may be the caller. A factory may return
// null, as enterPcMode() does when it refuses; the display then simply carries on.
void Indicator::enterMode(std::unique_ptr<IndicatorMode> mode)
{
    if (mode_)
        retired_.push_back(std::move(mode_));
    mode_ = std::move(mode);
    inTare_ = false;
}

void Indicator::leaveMode()
{
    // Kept alive until the current receive() returns: the mode may be calling.
    if (mode_)
        retired_.push_back(std::move(mode_));
}

void Indicator::addModeEntry(const QByteArray& text, ModeFactory factory)
{
    entries_.push_back({text.toLower(), std::move(factory)});
}

void Indicator::checkModeEntries(const QByteArray& bytes)
{
    if (entries_.empty())
        return;
    recent_ += bytes.toLower();
    qsizetype longest = 1;
    for (const Entry& e : entries_)
        longest = std::max(longest, e.text.size());
    for (const Entry& e : entries_)
        if (recent_.contains(e.text)) {
            recent_.clear();
            enterMode(e.factory());
            return;
        }
    // Keeps one byte less than the longest text, so an entry split over several calls still
    // matches: with a six-byte text, five bytes stay and the sixth completes it.
    recent_ = recent_.right(longest - 1);
}

void Indicator::receive(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (mode_) {
            // The mode gets all the remaining bytes in one call; those it leaves unread when it
            // ends are dropped, not run as commands.
            mode_->receive(*this, bytes.mid(i));
            break;
        }
        const char c = bytes.at(i);
        checkModeEntries(QByteArray(1, c));
        if (mode_)
            continue; // the entry text itself is not a command
        // A tare is up to ten characters and a CR; an eleventh character ends the entry and is
        // itself swallowed, so it does not run as a command.
        if (inTare_) {
            if (c == kCr) {
                inTare_ = false;
                applyTare(tareText_);
            } else if (tareText_.size() < kMaxTareChars) {
                tareText_ += c;
            } else {
                inTare_ = false; // not a tare after all
            }
            continue;
        }
        command(c);
    }
    // No mode is on the call stack here, so the retired ones can be destroyed.
    retired_.clear();
}

void Indicator::command(char c)
{
    switch (c) {
    case 'U':
        unit_ = unit_ == Unit::Lb ? Unit::Kg : unit_ == Unit::Kg ? Unit::G : unit_ == Unit::G ? Unit::Oz : Unit::Lb;
        break;
    case 'Z':
        // Gross already has the old zero taken off, so adding it makes the new reading zero: with
        // 5 kg on the cell and a zero of 2, gross is 3 and the zero becomes 5.
        zeroKg_ += grossKg();
        break;
    case 'G':
        net_ = !net_;
        break;
    case 'A':
        tareKg_ = grossKg();
        net_ = true;
        break;
    case 'P':
        ++counters_.prints;
        break;
    case 'M':
        menu_ = !menu_;
        break;
    case kBel:
        menu_ = false;
        break;
    case 'T':
        inTare_ = true;
        tareText_.clear();
        break;
    case '?':
        ++counters_.pokes;
        sendFrame();
        break;
    case kEnq:
        answerFieldbus();
        return; // not a key
    case kCr:
        if (streamMode_ == StreamMode::Demand) {
            ++counters_.requests;
            sendFrame();
        }
        return; // not a key
    default:
        return; // unknown bytes are ignored, as the indicator does
    }
    if (c != '?')
        counters_.keys += c;
}

void Indicator::applyTare(const QByteArray& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    counters_.keys += 'T';
    if (!ok || value < 0)
        return;
    // Dividing by the units in one kilogram gives kilograms: 2.2046226 typed in pounds is a tare
    // of 1 kg.
    tareKg_ = value / toUnit(1.0, unit_);
    net_ = true;
}

void Indicator::setNoisy(bool on)
{
    if (on && !noisy_)
        noisy_ = std::make_unique<NoisyWeight>();
    else if (!on)
        noisy_.reset();
    noisyKg_ = 0;
}

void Indicator::setHold(bool on)
{
    // Taken before hold_ is set, since shownKg() returns the held value from then on; a repeated
    // hold keeps the first weight.
    if (on && !hold_)
        heldKg_ = shownKg();
    hold_ = on;
}

double Indicator::grossKg() const { return weightKg_ + driftKg_ + jitterKg_ + noisyKg_ - zeroKg_; }

double Indicator::shownKg() const
{
    if (hold_)
        return heldKg_;
    return net_ ? grossKg() - tareKg_ : grossKg();
}

QByteArray Indicator::displayText() const
{
    if (menu_)
        return QByteArray("MENU").rightJustified(7, ' ');
    const double v = toUnit(shownKg(), unit_);
    const int decimals = decimalsOf(unit_);
    double rounded = std::round(v * std::pow(10, decimals)) / std::pow(10, decimals);
    if (rounded == 0)
        rounded = 0; // no "-0.00"
    QByteArray text = QByteArray::number(rounded, 'f', decimals);
    // 9999.99 just fills the seven positions; 10000.00 needs eight and shows as -OL-.
    if (text.size() > 7)
        text = " -OL-";
    return text.rightJustified(7, ' ');
}

QByteArray Indicator::displayFrame() const
{
    QByteArray f = displayText();
    // Hold wins over motion in position 8. The pieces add up to 7 + 1 + 2 + 1 + 2 + 4 = 17
    // characters.
    f += hold_ ? '_' : motion_ ? 'M' : ' ';
    f += unitCode(unit_);
    f += ' ';
    f += net_ ? "NT" : "GR";
    f += "    ";
    return f;
}

void Indicator::sendFrame()
{
    if (faults_.silent)
        return;
    ++counters_.frames;
    QByteArray frame = displayFrame();
    // Cut before the EOT is added, so a short frame still ends with one.
    if (faults_.shortFrames)
        frame = frame.left(10);
    frame += kEot;
    if (faults_.garbage) {
        QByteArray junk;
        const int n = 1 + int(random_.bounded(8));
        for (int i = 0; i < n; ++i) {
            char b = char(random_.bounded(256));
            junk += b == kEot ? 'x' : b;
        }
        send(junk);
    }
    // A full frame is 18 bytes with its EOT and leaves as 5, 7 and 6. A short one is 11 and leaves
    // as 5 and 6, as send() drops the empty third piece.
    if (faults_.split) {
        send(frame.left(5));
        send(frame.mid(5, 7));
        send(frame.mid(12));
    } else {
        send(frame);
    }
}

QByteArray Indicator::fieldbusReply() const
{
    if (!fieldbusLine_.isEmpty())
        return fieldbusLine_;
    return QByteArray("NODE 001 ONLINE  ") + (net_ ? "NET " : "GROSS ") + displayText().trimmed() + ' '
        + QByteArray(unitCode(unit_)).trimmed() + "  STATUS 00";
}

void Indicator::answerFieldbus()
{
    ++counters_.enquiries;
    // Set before the silent check, so the stream pauses even when the ENQ goes unanswered.
    fieldbusQuietMs_ = kFieldbusQuietMs;
    if (fieldbusSilent_)
        return;
    const QByteArray reply = fieldbusReply() + "\r\n";
    if (faults_.split) {
        const qsizetype third = std::max<qsizetype>(1, reply.size() / 3);
        send(reply.left(third));
        send(reply.mid(third, third));
        send(reply.mid(2 * third));
    } else {
        send(reply);
    }
}

void Indicator::frameTick()
{
    if (mode_ && !mode_->streamsDisplay())
        return;
    if (fieldbusQuietMs_ > 0)
        return;
    if (faults_.burstFrames > 0) {
        QByteArray burst;
        const QByteArray one = displayFrame() + kEot;
        for (int i = 0; i < faults_.burstFrames; ++i)
            burst += one;
        faults_.burstFrames = 0;
        counters_.frames += int(burst.size() / one.size());
        send(burst);
        return;
    }
    if (streamMode_ == StreamMode::Continuous)
        sendFrame();
}

void Indicator::advance(int ms)
{
    elapsedMs_ += ms;
    fieldbusQuietMs_ = std::max(0, fieldbusQuietMs_ - ms);
    // A slow swing of 50 g over half a minute, like a settling load.
    driftKg_ = drift_ ? 0.05 * std::sin(2 * M_PI * double(elapsedMs_) / 30000.0) : 0;
    jitterKg_ = motion_ ? (random_.generateDouble() - 0.5) * 0.04 : 0;
    noisyKg_ = noisy_ ? noisy_->advance(ms) : 0;
    if (mode_)
        mode_->advance(*this, ms);
    retired_.clear();
}

} // namespace kx480
