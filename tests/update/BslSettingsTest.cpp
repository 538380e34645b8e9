// bsl.Ini's LineDelay and the loghex.dta marker.
#include "update/BslSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace dalmet;

namespace {

// Runs loadBslSettings over a table of home folders, each built afresh with or without bsl.Ini and
// the marker file, and checks the delay and the logging flag it leaves in the LinkState.
struct SettingsCase {
    const char* name;
    std::optional<QByteArray> bslIni; // none: no bsl.Ini
    bool loghex;
    int lineDelay;
    bool logging;
};

TEST(BslSettings, LineDelayAndLogging)
{
    // A number below 1 is raised to 1, so -40 gives 1, while a missing or unreadable value gives
    // 10. Section and key match whatever their letter case.
    const SettingsCase cases[] = {
        {"no bsl.Ini, marker ignored", std::nullopt, true, 10, false},
        {"key missing", QByteArray("[BSL]\r\n"), false, 10, false},
        {"one millisecond", QByteArray("[BSL]\r\nLineDelay=1\r\n"), false, 1, false},
        {"zero is used as one", QByteArray("[BSL]\r\nLineDelay=0\r\n"), false, 1, false},
        {"negative is used as one", QByteArray("[bsl]\r\nlinedelay=-40\r\n"), false, 1, false},
        {"not a number", QByteArray("[BSL]\r\nLineDelay=fast\r\n"), false, 10, false},
        {"logging", QByteArray("[BSL]\r\nLineDelay=25\r\n"), true, 25, true},
    };
    const QByteArray oldHome = qgetenv("DALMET_HOME");
    for (const SettingsCase& c : cases) {
        QTemporaryDir home;
        qputenv("DALMET_HOME", home.path().toLocal8Bit());
        if (c.bslIni) {
            QFile f(home.filePath(QStringLiteral("bsl.Ini")));
            f.open(QIODevice::WriteOnly);
            f.write(*c.bslIni);
        }
        if (c.loghex) {
            QFile f(home.filePath(QStringLiteral("loghex.dta")));
            f.open(QIODevice::WriteOnly);
        }
        // 99 is no case's expected delay, so a pass shows that the call sets one even without a
        // bsl.Ini.
        LinkState state;
        state.LineDelay = 99;
        state.UpdateLogging = true;
        loadBslSettings(state);
        EXPECT_EQ(state.LineDelay, c.lineDelay) << c.name;
        EXPECT_EQ(state.UpdateLogging, c.logging) << c.name;
    }
    qputenv("DALMET_HOME", oldHome);
}

} // namespace
