#pragma once
// The parameter editor on its own, with a port dialog of its own for the
// number of custom outputs, a scripted prompter and a temporary folder for
// the parameter file: the start of the custom output designer's tests.
#include "platform/Prompter.h"
#include "ui/ComPorts.h"
#include "ui/Forms.h"
#include "ui/Params.h"
#include "ui/customoutput/CustomOutputPage.h"

#include <QAbstractItemModel>
#include <QByteArray>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

class CustomOutputEditorFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    dalmet::ScriptedPrompter prompts;
    dalmet::PrompterGuard guard{&prompts};
    TComForm ports{nullptr};
    TParameterForm form;
    CustomOutputPage* page = form.CustomOutput;
    dalmet::customoutput::CustomOutputDesigner& designer = form.CustomOutput->designer();

    CustomOutputEditorFixture() { connectCustomOutputs(form, ports); }
    ~CustomOutputEditorFixture() override { form.hide(); }

    QString path() const { return dir.filePath(QStringLiteral("line1.dat")); }
    void writeFile(const QByteArray& bytes)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Grid rows are counted from 1, as the page numbers them.
    QModelIndex cell(int row, int column) const { return page->OutputGrid->model()->index(row - 1, column); }
    QString gridText(int row, int column) const { return cell(row, column).data().toString(); }
};

} // namespace testsupport
