#pragma once
// Parameter files typed out by hand in tests/params/golden/, and a failure
// text that names the first line where a file differs from one.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

inline QByteArray goldenFile(const char* name)
{
    QFile f(QStringLiteral(DALMET_SOURCE_DIR "/tests/params/golden/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<golden file missing>");
}

// "line 12: expected "Time=1\r" but got "Time=0\r"", with line ends shown.
inline std::string firstDifference(const QByteArray& expected, const QByteArray& actual)
{
    const auto shown = [](const QByteArray& line) {
        return "\"" + QByteArray(line).replace("\r", "\\r").toStdString() + "\"";
    };
    const QList<QByteArray> e = expected.split('\n');
    const QList<QByteArray> a = actual.split('\n');
    for (qsizetype i = 0; i < qMax(e.size(), a.size()); ++i) {
        const QByteArray el = e.value(i, "<end of file>");
        const QByteArray al = a.value(i, "<end of file>");
        if (el != al)
            return "line " + std::to_string(i + 1) + ": expected " + shown(el) + " but got " + shown(al);
    }
    return "no difference";
}
