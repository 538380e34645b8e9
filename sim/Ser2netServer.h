#pragma once
// Debian's ser2net in front of a simulated indicator, for the tests and the
// benchmarks that reach it over the network: in the foreground, serving one
// device on a free port of 127.0.0.1, in raw mode or with serial port control
// (RFC 2217), with a configuration of its own in a temporary folder.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kx480 {

class Ser2netServer {
public:
    enum class Mode { Raw, Rfc2217 };

    ~Ser2netServer() { stop(); }

    // Reads "raw" or "rfc2217"; false for anything else.
    static bool parseMode(const QString& text, Mode* mode);
    static const char* modeName(Mode mode) { return mode == Mode::Raw ? "raw" : "rfc2217"; }

    // lineSettings is ser2net's own for the device ("115200e81"): the only
    // ones in raw mode, replaced by the client's over RFC 2217. Returns once
    // ser2net takes connections.
    bool start(Mode mode, const QString& device, const QString& lineSettings, QString* why);
    // Starts it again as before, on the same port, after stop().
    bool restart(QString* why);
    void stop();

    quint16 port() const { return port_; }
    // The address dalmet and dalmet-cli take for this server, in its own mode.
    QString url() const { return urlFor(mode_); }
    QString urlFor(Mode mode) const;

private:
    bool startOnPort(QString* why);

    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    Mode mode_ = Mode::Raw;
    QString device_;
    QString lineSettings_;
};

} // namespace kx480
