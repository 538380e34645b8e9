#pragma once
// The main window set up as the program's start sets it up, for the tests
// that drive it: its port dialog connected, COM1 in that dialog, and a
// semaphore name of its own so that test programs running side by side never
// meet.
#include "support/UniqueNames.h"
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

// The port dialog made with the window (it owns it).
inline TComForm& portDialogOf(const TMainForm& form)
{
    return *form.findChild<TComForm*>(QString(), Qt::FindDirectChildrenOnly);
}

// The window made from the options, with its port dialog connected and on
// COM1.
inline std::unique_ptr<TMainForm> makeMainWindow(const MainFormOptions& o)
{
    auto form = std::make_unique<TMainForm>(o);
    auto* ports = new TComForm(form->station, form.get());
    connectPortDialog(*form, *ports);
    ports->ComNo->setText(QStringLiteral("1"));
    return form;
}

// The window's COM1 on the simulator's pseudo-terminal, at 115200.
inline void putCom1OnPty(const TMainForm& form, const QString& device)
{
    portDialogOf(form).BaudRate->setCurrentIndex(6); // 115200
    portDialogOf(form).Device->setEditText(device);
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
