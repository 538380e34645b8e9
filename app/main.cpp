// Program entry: one running copy, the five windows in their order, and the
// program-wide exception policy. Arguments are ignored; the exit code is 0 on
// every path.
#include "platform/InstanceLock.h"
#include "platform/Prompter.h"
#include "platform/gui/WidgetPrompter.h"
#include "ui/Forms.h"
#include "ui/Main.h"

#include <QApplication>
#include <exception>

namespace {

class DalmetApplication : public QApplication {
public:
    using QApplication::QApplication;

    // An exception that reaches the message loop is shown, then ends the program.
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
    try {
        TMainForm* main = createForms();
        main->show();
        // Without a window manager (kiosk set-ups) nothing activates the window,
        // and the link starts on its first activation.
        main->activateWindow();
        app.exec();
    } catch (const std::exception& e) {
        dalmet::prompter().message(QString::fromLocal8Bit(e.what()), QStringLiteral("Dalmet"),
                                   dalmet::PromptIcon::Error);
    } catch (...) {
        dalmet::prompter().message(QString(), QStringLiteral("Dalmet"), dalmet::PromptIcon::Error);
    }
    destroyForms();
    lock.release();
    return 0;
}
