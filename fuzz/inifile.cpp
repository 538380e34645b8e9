// Fuzzes the INI reader/writer: any bytes must load, read, write and
// serialise without crashing, and untouched bytes must survive a round trip.
#include "platform/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    dalmet::IniFile ini;
    ini.loadFromBytes(bytes);
    if (ini.toBytes() != bytes)
        std::abort(); // loading alone must keep every byte
    for (const QString& section : ini.sections()) {
        for (const QString& key : ini.sectionKeys(section)) {
            ini.readString(section, key, QString());
            ini.readInteger(section, key, 0);
        }
        ini.sectionValues(section);
    }
    ini.writeString(QStringLiteral("Scale Port"), QStringLiteral("Port"), QStringLiteral("1"));
    ini.writeInteger(QStringLiteral("New Section"), QStringLiteral("Key"), 5);
    if (ini.readInteger(QStringLiteral("scale port"), QStringLiteral("port"), 0) != 1)
        std::abort();
    dalmet::IniFile again;
    again.loadFromBytes(ini.toBytes());
    if (again.readInteger(QStringLiteral("New Section"), QStringLiteral("Key"), 0) != 5)
        std::abort();

    // Whatever text a caller writes cannot change the file's structure: the
    // write is refused, or the text reads back as written and the sections stay.
    const QString text = QString::fromLatin1(bytes.left(80));
    const QStringList sections = ini.sections();
    if (ini.writeString(QStringLiteral("Scale Port"), QStringLiteral("Device"), text)) {
        // Spaces around a value do not count; any other byte (a TAB, a form
        // feed) is data and reads back as written.
        QString expected = text;
        while (expected.startsWith(QLatin1Char(' ')))
            expected.remove(0, 1);
        while (expected.endsWith(QLatin1Char(' ')))
            expected.chop(1);
        if (ini.readString(QStringLiteral("Scale Port"), QStringLiteral("Device"), QString()) != expected)
            std::abort();
    } else if (!ini.writeRefused() || ini.save()) {
        std::abort();
    }
    if (ini.sections() != sections)
        std::abort();
    dalmet::IniFile keys;
    keys.loadFromBytes("[Fuzz]\r\nOther=1\r\n");
    if (keys.writeString(QStringLiteral("Fuzz"), text, QStringLiteral("v"))) {
        if (keys.readString(QStringLiteral("Fuzz"), text, QString()) != QLatin1String("v")
            || (text.trimmed().compare(QLatin1String("Other"), Qt::CaseInsensitive) != 0
                && keys.readString(QStringLiteral("Fuzz"), QStringLiteral("Other"), QString()) != QLatin1String("1"))
            || keys.sections() != QStringList{QStringLiteral("Fuzz")})
            std::abort();
    }
    return 0;
}
