// Program entry: one running copy, the five windows in their order, the
// program-wide exception policy, and SIGTERM taken as a close. Arguments are
// ignored; the exit code is 0 on every path.
#include "platform/InstanceLock.h"
#include "platform/Prompter.h"
#include "platform/TerminationRequest.h"
#include "platform/gui/FirstShown.h"
#include "platform/gui/WidgetPrompter.h"
#include "ui/ApplicationIcon.h"
#include "ui/Forms.h"

#include <QApplication>
#include <exception>
#include <memory>

namespace {

class DalmetApplication : public QApplication {
public:
    using QApplication::QApplication;

    // An exception that reaches the message loop (std::bad_alloc from any
    // allocation) is shown, then ends the program.
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            fatal(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            fatal(QString());
        }
        return false;
    }

private:
    void fatal(const QString& message)
    {
        if (dying_)
            return;
        dying_ = true;
        dalmet::prompter().message(message, QStringLiteral("Dalmet"), dalmet::PromptIcon::Error);
        QCoreApplication::exit(0);
    }
    bool dying_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    DalmetApplication app(argc, argv);
    // Taken first: a SIGTERM that comes while the windows are created waits
    // for the message loop instead of ending the program mid-start.
    dalmet::TerminationRequest termination;
    dalmet::WidgetPrompter prompts;
    dalmet::setPrompter(&prompts);

    dalmet::InstanceLock lock(QStringLiteral("Norvane Scales Dalmet"));
    switch (lock.acquire()) {
    case dalmet::InstanceLock::Result::AlreadyRunning:
        dalmet::prompter().message(QStringLiteral("Application is Already Running"));
        return 0;
    case dalmet::InstanceLock::Result::Error:
        dalmet::prompter().message(QStringLiteral("Error Starting Application. #%1").arg(lock.errorNumber()));
        return 0;
    case dalmet::InstanceLock::Result::Acquired:
        break;
    }

    QApplication::setApplicationName(QStringLiteral("Dalmet"));
    QApplication::setOrganizationName(QStringLiteral("Norvane Scales"));
    // The dialogs show the icon too; the desktop entry's name lets Wayland
    // docks find the entry, and its icon, for the window.
    QApplication::setWindowIcon(dalmet::applicationIcon());
    QGuiApplication::setDesktopFileName(QString::fromLatin1(dalmet::kApplicationId));
    // The one place, with notify(), that catches everything: the windows'
    // creation can run out of memory (std::bad_alloc), and the user is told
    // before the program ends.
    // The windows live until the message loop has ended.
    std::unique_ptr<Forms> forms;
    try {
        forms = createForms();
        TMainForm* main = forms->main;
        // SIGTERM (a logout, `kill`) ends the program as closing its window
        // does: the shutdown banner, then the line closed and every window
        // destroyed. A second one while the banner shows ends it at once.
        QObject::connect(&termination, &dalmet::TerminationRequest::requested, main, [main] { main->close(); });
        main->show();
        // Without a window manager (kiosk set-ups) nothing activates the window,
        // and the link starts on its first activation.
        main->activateWindow();
        if (qEnvironmentVariableIsSet("DALMET_BENCH_STARTUP")) {
            // For the start-up benchmark: report once the window is on the
            // screen and painted, then leave.
            dalmet::reportWhenFirstShown(main);
        }
        app.exec();
    } catch (const std::exception& e) {
        dalmet::prompter().message(QString::fromLocal8Bit(e.what()), QStringLiteral("Dalmet"),
                                   dalmet::PromptIcon::Error);
    } catch (...) {
        dalmet::prompter().message(QString(), QStringLiteral("Dalmet"), dalmet::PromptIcon::Error);
    }
    forms.reset();
    lock.release();
    return 0;
}
