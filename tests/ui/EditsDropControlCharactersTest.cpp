// Every edit of the program drops the control characters of text the user
// puts in, so a pasted line break never reaches a file or the line.
#include "params/ParameterFile.h"
#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "ui/ComPorts.h"
#include "ui/Params.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace dalmet;

namespace {

void pasteInto(QLineEdit* edit, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// Every edit the user can type into, by name (an editable list's by the list's).
std::vector<std::pair<QString, QLineEdit*>> userEdits(QWidget* window)
{
    std::vector<std::pair<QString, QLineEdit*>> out;
    for (QLineEdit* edit : window->findChildren<QLineEdit*>()) {
        if (edit->isReadOnly())
            continue;
        auto* list = qobject_cast<QComboBox*>(edit->parentWidget());
        out.emplace_back(list ? list->objectName() : edit->objectName(), edit);
    }
    return out;
}

TEST(EditsDropControlCharacters, EveryEditOfEveryWindow)
{
    TParameterForm editor;
    editor.RadioCustom->setChecked(true); // the custom units edits take input only while enabled
    TComForm ports(nullptr);
    // Edits that take any text: the pasted line break is simply dropped. The
    // designer pages' edits hold one character or digits only; there the
    // paste may be cut, but no control character may get in.
    const QStringList freeText = {"ComNo", "CustomFactor", "CustomName", "Device", "NEBusID", "ScaleCapacity",
                                  "Setpoint1", "Setpoint2", "_4to20_High", "_4to20_Low"};
    QStringList seen;
    for (QWidget* window : {static_cast<QWidget*>(&editor), static_cast<QWidget*>(&ports)}) {
        for (const auto& [name, edit] : userEdits(window)) {
            SCOPED_TRACE(name.toStdString());
            seen << name;
            edit->clear();
            pasteInto(edit, "1\n2");
            if (freeText.contains(name)) {
                EXPECT_EQ(edit->text().toStdString(), "12");
            }
            for (QChar c : edit->text())
                EXPECT_GE(c.unicode(), 0x20);
            edit->clear();
            pasteInto(edit, "\t\r");
            EXPECT_EQ(edit->text().toStdString(), "");
        }
    }
    for (const QString& name : freeText)
        EXPECT_TRUE(seen.contains(name)) << name.toStdString();
}

TEST(EditsDropControlCharacters, APastedLineBreakInCustomNameStaysOnItsLineInTheFile)
{
    QTemporaryDir dir;
    ScriptedPrompter prompts;
    PrompterGuard guard(&prompts);
    TParameterForm editor;
    editor.ReloadRequest = true;
    editor.FormShow();
    editor.RadioCustom->setChecked(true);
    editor.CustomName->clear();
    pasteInto(editor.CustomName, "a\r\n[b]");
    EXPECT_EQ(editor.CustomName->text().toStdString(), "a[b]");
    EXPECT_TRUE(editor.session().isModified());

    const QString path = dir.filePath("line1.dat");
    prompts.files = {path};
    editor.FileSaveClick();
    EXPECT_FALSE(editor.session().isModified());
    IniFile ini(path);
    EXPECT_EQ(ini.readString("Configuration", "Custom Name", "").toStdString(), "a[b]");
    EXPECT_FALSE(ini.sectionExists("b"));
    ParameterSet back;
    EXPECT_TRUE(readParameterFile(path, back).complete);
    EXPECT_EQ(back.CustomName.toStdString(), "a[b]");
    EXPECT_EQ(back.Com1Baud, 2) << "the keys after Custom Name are still in [Configuration]";
}

TEST(EditsDropControlCharacters, AValueTheProgramPutsInIsKeptAndTheUserMayCleanIt)
{
    TComForm ports(nullptr);
    ports.Device->setEditText(QStringLiteral("/dev/tty\x01S0"));
    EXPECT_EQ(ports.Device->currentText().toStdString(), "/dev/tty\x01S0");
    QLineEdit* edit = ports.Device->lineEdit();
    edit->setCursorPosition(9);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(ports.Device->currentText().toStdString(), "/dev/ttyS0");
}

} // namespace
