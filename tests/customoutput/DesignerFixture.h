#pragma once
// A designer with a scripted editor around it, and the section text a save
// writes for a definition.
#include "customoutput/Designer.h"
#include "params/CustomOutputLines.h"
#include "platform/IniFile.h"

#include <QByteArray>
#include <QStringList>
#include <ostream>

namespace dalmet::customoutput {

struct FakeHost : DesignerHost {
    bool modified = false;
    bool loading = false;
    int printMode1 = 1;   // "button"
    int primary = 0;      // lb
    int division = 12;    // "1.0" in the lb list
    bool isModified() const override { return modified; }
    void setModified(bool on) override { modified = on; }
    void changed() override
    {
        if (!loading)
            modified = true;
    }
    bool isLoading() const override { return loading; }
    int com1PrintMode() const override { return printMode1; }
    int primaryUnit() const override { return primary; }
    int divisionIndex() const override { return division; }
};

// What a save writes for COM1 and COM2, CR LF shown as LF.
inline QByteArray savedSections(const QStringList& com1, const QStringList& com2)
{
    IniFile ini;
    saveCustomOutputs(ini, com1, com2);
    return ini.toBytes().replace("\r\n", "\n");
}

// The lines of one section as a save writes them (without its header).
inline QByteArray savedSection(const QStringList& lines)
{
    const QByteArray both = savedSections(lines, {});
    const qsizetype second = both.indexOf("[Custom Output 2]\n");
    return both.mid(qsizetype(sizeof("[Custom Output]\n") - 1), second - qsizetype(sizeof("[Custom Output]\n") - 1));
}

// A saved value: the text after "key=" up to the line end; "<absent>" when the key is not written.
inline QByteArray savedValue(const QStringList& lines, const char* key)
{
    const QByteArray text = "\n" + savedSection(lines);
    const QByteArray start = QByteArray("\n") + key + "=";
    const qsizetype at = text.indexOf(start);
    if (at < 0)
        return "<absent>";
    const qsizetype from = at + start.size();
    return text.mid(from, text.indexOf('\n', from) - from);
}

struct DesignerFixture {
    FakeHost host;
    CustomOutputDesigner designer{host};
    // Reads a file's two sections as the editor does.
    void read(const QStringList& com1, const QStringList& com2 = {})
    {
        host.loading = true;
        designer.readDefinitions(com1, com2);
        host.loading = false;
        host.modified = false;
    }
};

} // namespace dalmet::customoutput

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(" | ")).toStdString() << '}'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << "\n" << b.constData(); }
QT_END_NAMESPACE
