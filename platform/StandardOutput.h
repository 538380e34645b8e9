#pragma once
// Standard output as a device that remembers why a write failed: a reader
// that went away (monitor | head -3) is how a script stops a stream, while a
// full disk or a failing file is data lost and must be said.
#include <QIODevice>

namespace dalmet {

class StandardOutput : public QIODevice {
    Q_OBJECT
public:
    explicit StandardOutput(QObject* parent = nullptr);

    // A write failed because nobody reads the pipe any more (EPIPE).
    bool readerGone() const { return readerGone_; }
    // A write failed: the system's reason ("No space left on device"), also
    // in errorString(); empty while every write went through.
    QString failure() const { return failure_; }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool readerGone_ = false;
    QString failure_;
};

} // namespace dalmet
