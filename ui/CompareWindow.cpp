/*
 * Runs a compare, and on request a download, from one dialog and logs both in a text report. Each
 * step is a call that returns when the step is over, so button clicks and the timer act during it
 * just when the step lets events through. The step function switches the buttons between running
 * and idle around each call. A cancel is a flag that the settings line asks for, and the window
 * stays open until the step has returned.
 */
#include "ui/CompareWindow.h"

#include "ui/EditorSettingsLine.h"
#include "ui/Params.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace dalmet;

const QString CompareWindow::kTitle = QStringLiteral("Compare with the Indicator");
const QString CompareWindow::kDownloadCaption = QStringLiteral("Download These Settings");

namespace {
const QString kCancelCaption = QStringLiteral("Cancel");
const QString kCloseCaption = QStringLiteral("Close");
} // namespace

// The form is held by reference and must outlive the window; the request is copied.
CompareWindow::CompareWindow(TParameterForm& form, const SafeDownloadRequest& request, QWidget* parent)
    : QDialog(parent)
    , form_(form)
    , request_(request)
{
    setObjectName(QStringLiteral("CompareWindow"));
    setWindowTitle(kTitle);
    resize(640, 400);
    auto* layout = new QVBoxLayout(this);
    auto* file = new QLabel(QStringLiteral("File: %1").arg(QDir::toNativeSeparators(request.file)), this);
    file->setObjectName(QStringLiteral("FileLabel"));
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(file);
    Progress = new QLabel(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    layout->addWidget(Progress);
    Report = new QPlainTextEdit(this);
    Report->setObjectName(QStringLiteral("Report"));
    Report->setReadOnly(true);
    Report->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Report->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(Report, 1);

    auto* buttons = new QHBoxLayout;
    DownloadButton = new QPushButton(kDownloadCaption, this);
    DownloadButton->setObjectName(QStringLiteral("DownloadButton"));
    DownloadButton->setEnabled(false);
    CopyButton = new QPushButton(QStringLiteral("Copy"), this);
    CopyButton->setObjectName(QStringLiteral("CopyButton"));
    CloseButton = new QPushButton(kCloseCaption, this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    // Dialog buttons are auto-default unless told otherwise, and Enter could then press one of
    // them, the download included.
    for (QPushButton* b : {DownloadButton, CopyButton, CloseButton})
        b->setAutoDefault(false);
    buttons->addWidget(DownloadButton);
    buttons->addStretch();
    buttons->addWidget(CopyButton);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    connect(DownloadButton, &QPushButton::clicked, this, &CompareWindow::DownloadClick);
    connect(CopyButton, &QPushButton::clicked, this, &CompareWindow::CopyClick);
    connect(CloseButton, &QPushButton::clicked, this, &CompareWindow::CloseClick);

    // The line is made first because safe_ works through it. Members are destroyed in reverse
    // order of declaration, so safe_ also goes before the line it refers to.
    line_ = std::make_unique<EditorSettingsLine>(form_, [this] { return cancelRequested_; });
    cancelOffer_ = new QTimer(this);
    cancelOffer_->setInterval(100);
    connect(cancelOffer_, &QTimer::timeout, this, [this] { CloseButton->setEnabled(line_->cancelOffered()); });
    safe_ = std::make_unique<SafeDownload>(*line_, request_);
    // Progress lines go to the label, which shows the latest, and to the report, which keeps them.
    safe_->progress = [this](const QString& text) {
        Progress->setText(text);
        append({text});
    };
}

// Defined here, where EditorSettingsLine is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
CompareWindow::~CompareWindow() = default;

void CompareWindow::append(const QStringList& lines)
{
    for (const QString& l : lines)
        Report->appendPlainText(l);
}

// Starting clears an earlier cancel, which would otherwise end the new step too. Ending enables
// Close again, since the timer may have left it greyed. Download is off in both cases, and
// readIndicator turns it on after a completed compare.
void CompareWindow::step(bool running)
{
    running_ = running;
    if (running) {
        cancelRequested_ = false;
        cancelOffer_->start();
    } else {
        cancelOffer_->stop();
        CloseButton->setEnabled(true);
    }
    CloseButton->setText(running ? kCancelCaption : kCloseCaption);
    DownloadButton->setEnabled(false);
}

void CompareWindow::readIndicator()
{
    Report->clear();
    step(true);
    result_ = safe_->readAndCompare();
    step(false);
    // Any end other than Compared shows the summary and leaves the download disabled.
    if (result_.end != SafeEnd::Compared) {
        const QStringList s = result_.summary();
        Progress->setText(s.value(0));
        append(s);
        return;
    }
    Progress->setText(result_.changes.isEmpty() ? kNoChangesText
                                                : QStringLiteral("A download of this file changes these settings "
                                                                 "on the indicator (indicator -> file):"));
    append({Progress->text()});
    for (const SettingDifference& d : result_.changes)
        append({QStringLiteral("  ") + d.text()});
    // Enabled even when the compare found no changes.
    DownloadButton->setEnabled(true);
}

void CompareWindow::DownloadClick()
{
    // A download needs a completed compare as the latest result. Its own result replaces that one,
    // so after any other end a further call does nothing until readIndicator has compared again.
    if (running_ || result_.end != SafeEnd::Compared)
        return;
    append({QString()});
    step(true);
    result_ = safe_->sendAndVerify();
    step(false);
    const QStringList s = result_.summary();
    Progress->setText(s.value(0));
    append(s);
}

// The flag is what the settings line asks for through the function given to it in the constructor.
void CompareWindow::cancelStep()
{
    cancelRequested_ = true;
    // A transfer under way stops now, as with the editor's own Cancel: the
    // wait for PC mode included, which otherwise runs to its end.
    if (form_.transferRunning())
        form_.cancelTransfer();
}

// While a step runs this never closes the window: it asks for a cancel if one is offered, and
// otherwise the click is ignored.
void CompareWindow::CloseClick()
{
    if (running_) {
        if (line_->cancelOffered())
            cancelStep();
        return;
    }
    accept();
}

void CompareWindow::reject()
{
    // Escape and the close box are a Cancel while a step runs.
    if (running_) {
        if (line_->cancelOffered())
            cancelStep();
        return;
    }
    // Reached when idle, so the dialog does not close while a step is still using its members.
    QDialog::reject();
}

void CompareWindow::CopyClick() { QApplication::clipboard()->setText(Report->toPlainText()); }
