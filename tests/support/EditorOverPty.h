#pragma once
// The main window connected to the simulated KX480 over a pseudo-terminal,
// with the parameter editor made and the live display running: the start of
// every end-to-end test that drives the editor against the indicator.
#include "platform/ProgramFolder.h"
#include "params/EditorSession.h"
#include "platform/Prompter.h"
#include "sim/PtyDriver.h"
#include "support/MainWindowSetup.h"
#include "ui/ComPorts.h"
#include "ui/Forms.h"
#include "ui/Main.h"
#include "ui/Params.h"

#include <QDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

class EditorOverPty : public ::testing::Test {
protected:
    static constexpr int kConnectDeadlineMs = 20000; // generous: the machine may be busy

    explicit EditorOverPty(const char* semaphorePrefix)
        : semaphorePrefix_(QString::fromLatin1(semaphorePrefix))
    {
    }

    void SetUp() override
    {
        sim.setFrameRate(10);
        ASSERT_TRUE(sim.start()) << sim.errorString().toStdString();
        MainFormOptions o;
        o.semaphoreName = uniqueSemaphoreName(semaphorePrefix_);
        form = makeMainWindow(o);
        putCom1OnPty(*form, sim.devicePath());
        portDialogOf(*form).CustomOutputs = 2;
        editor = makeEditor(*form);
        connectCustomOutputs(*editor, portDialogOf(*form));
        form->showPortDialog = [] {};
        form->PollTimer->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->state.Connected || !form->state.AutoConnectPending; },
                                    kConnectDeadlineMs));
        ASSERT_TRUE(form->state.Connected);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->state.SpinnerIndex != 0; }, kConnectDeadlineMs))
            << "live display";
        QDir(dalmet::ParameterEditorSession::savedFolder()).removeRecursively();
        editor->FileName = QStringLiteral("0");
    }
    void TearDown() override { form.reset(); }

    // Opens the editor with F4 and runs the scenario inside it; the editor is
    // closed afterwards whatever happened.
    void inEditor(const std::function<void()>& scenario) { testsupport::inEditor(*form, editor, scenario); }

    dalmet::ScriptedPrompter prompts;
    dalmet::PrompterGuard guard{&prompts};
    kx480::PtyDriver sim;
    std::unique_ptr<TMainForm> form;
    TParameterForm* editor = nullptr;

private:
    QString semaphorePrefix_;
};

} // namespace testsupport
