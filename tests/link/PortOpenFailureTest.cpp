// Why a port did not open, as the window's message box and a terminal
// command each say it.
#include "link/PortOpenFailure.h"
#include "platform/FakeSerialPort.h"

#include <gtest/gtest.h>

using namespace dalmet;

// The text starts with the device path, followed by the system's message, or by a fixed phrase
// when that message is empty, as in the last case. Only NoPermission and Busy add advice, and only
// there do the window and terminal wordings differ.
TEST(PortOpenFailure, EachCauseWithTheStepThatFitsWhereItIsRead)
{
    struct Case {
        OpenFailure failure;
        const char* system;
        const char* window;
        const char* terminal;
    };
    const Case cases[] = {
        {OpenFailure::NoPermission, "Permission denied",
         "/dev/fake3: Permission denied - add your user to the dialout group (sudo usermod -aG dialout $USER), "
         "then log out and in again.",
         "/dev/fake3: Permission denied; join the dialout group (sudo usermod -aG dialout $USER), then log in again"},
        {OpenFailure::Busy, "Device or resource busy",
         "/dev/fake3: Device or resource busy - another program holds the port; close it, then press F2.",
         "/dev/fake3: Device or resource busy; another program holds the port (a running Dalmet, a terminal program)"},
        {OpenFailure::NoDevice, "No such file or directory", "/dev/fake3: No such file or directory",
         "/dev/fake3: No such file or directory"},
        {OpenFailure::Other, "", "/dev/fake3: the port did not open", "/dev/fake3: the port did not open"},
    };
    for (const Case& c : cases) {
        // A new port for each cause keeps the failure of one case out of the next.
        FakeSerialPort port;
        port.setPortNumber(3);
        port.failOpens = -1;
        port.failReason = c.failure;
        port.failText = QString::fromLatin1(c.system);
        // The open must fail before the texts are compared, because portOpenFailureText takes the
        // port itself and words the failure that port reports.
        ASSERT_FALSE(port.open());
        EXPECT_EQ(portOpenFailureText(port, OpenAdvice::Window).toStdString(), c.window);
        EXPECT_EQ(portOpenFailureText(port, OpenAdvice::Terminal).toStdString(), c.terminal);
    }
}
