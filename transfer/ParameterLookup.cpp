/*
 * Answers questions about one saved parameter file from its bytes: the raw text of a named line,
 * and the lines of both custom outputs. load() only fetches the bytes; loadFromBytes() replaces
 * all three lists together, so a load that fails on the file leaves the earlier lists standing
 * beside the new error.
 */
#include "transfer/ParameterLookup.h"

#include "params/CustomOutputLines.h"
#include "platform/IniFile.h"
#include "transfer/UploadParser.h"

#include <QFile>

namespace dalmet::transfer {

bool ParameterLookup::load(const QString& path)
{
    QFile f(path);
    if (!f.exists()) {
        error_ = QStringLiteral("the file %1 does not exist").arg(path);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        error_ = f.errorString();
        return false;
    }
    loadFromBytes(bytes);
    return true;
}

void ParameterLookup::loadFromBytes(const QByteArray& bytes)
{
    error_.clear();
    lines_ = transferTextLines(bytes);
    IniFile ini;
    ini.loadFromBytes(bytes);
    customoutput::readCustomOutputs(ini, &com1_, &com2_);
}

QString ParameterLookup::any(const QString& key, bool* found) const
{
    for (const QString& line : lines_) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            if (found)
                *found = true;
            // Neither trimmed nor cut at a second sign: "Key= a=b" gives " a=b".
            return line.mid(eq + 1);
        }
    }
    if (found)
        *found = false;
    return {};
}

} // namespace dalmet::transfer
