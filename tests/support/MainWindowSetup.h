#pragma once
// The main window set up as the program's start sets it up, for the tests
// that drive it: the global forms, COM1 in the port dialog, and a semaphore
// name of its own so that test programs running side by side never meet.
#include "ui/ComPorts.h"
#include "ui/Forms.h"
#include "ui/Main.h"
#include "ui/Params.h"

#include <QByteArray>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <QTimer>
#include <QUuid>
#include <functional>
#include <memory>

namespace testsupport {

inline QString uniqueSemaphoreName(const QString& prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// The window made from the options, with MainForm and ComForm set and the
// port dialog on COM1. The caller clears the globals in its TearDown.
inline std::unique_ptr<TMainForm> makeMainWindow(const MainFormOptions& o)
{
    auto form = std::make_unique<TMainForm>(o);
    MainForm = form.get();
    ComForm = new TComForm(form.get());
    ComForm->ComNo->setText(QStringLiteral("1"));
    return form;
}

// COM1 on the simulator's pseudo-terminal, at 115200.
inline void putCom1OnPty(const QString& device)
{
    ComForm->BaudRate->setCurrentIndex(6); // 115200
    ComForm->Device->setEditText(device);
}

// One frame as the indicator sends it: the display right-aligned in seven
// characters, status, unit, mode, padding and EOT.
inline QByteArray displayFrame(const char* display, char status, const char* unit, const char* mode)
{
    return QByteArray(display).rightJustified(7, ' ') + status + QByteArray(unit) + ' ' + QByteArray(mode)
        + "    " + char(0x04);
}

// Opens the editor with F4 and runs the scenario inside its modal run; the
// editor is closed afterwards whatever happened.
inline void inEditor(TMainForm& form, TParameterForm* editor, const std::function<void()>& scenario)
{
    QTimer::singleShot(0, editor, [&] {
        scenario();
        editor->session().setModified(false);
        editor->done(QDialog::Accepted);
    });
    form.F4OptionsButtonClick();
}

} // namespace testsupport
