// Firmware update through the indicator's bootstrap loader: the progress
// panel, the reload notice and the log list. The update logic does the work;
// this unit draws what it says and forwards the handlers.
#include "ui/Main.h"

#include "link/IndicatorLink.h"
#include "update/BslSettings.h"
#include "update/UpdateDriver.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

using namespace dalmet;

namespace {

QString cssColour(PanelColour c)
{
    switch (c) {
    case PanelColour::Red:
        return QStringLiteral("#ff0000");
    case PanelColour::Yellow:
        return QStringLiteral("#ffff00");
    case PanelColour::Navy:
        return QStringLiteral("#000080");
    case PanelColour::White:
        return QStringLiteral("#ffffff");
    }
    return QStringLiteral("#000000");
}

QString labelStyle(PanelColour background, PanelColour text, bool bold, int px)
{
    return QStringLiteral("background:%1;color:%2;font-family:Arial;font-size:%3px;font-weight:%4;")
        .arg(cssColour(background), cssColour(text))
        .arg(px)
        .arg(bold ? QStringLiteral("bold") : QStringLiteral("normal"));
}

// The main window as the update logic sees it.
class MainUpdateWindow : public UpdateWindow {
public:
    explicit MainUpdateWindow(TMainForm* form)
        : f_(form)
    {
    }
    ~MainUpdateWindow() override { setBusyCursor(false); }

    void setBusyCursor(bool busy) override
    {
        if (busy == busy_)
            return;
        busy_ = busy;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    // Through the link, so its keypad rule ("------": refuse) sees the dashes.
    void showWeightDashes() override { f_->link->blankDisplay(); }
    void setFrontPanelEnabled(bool enabled) override { f_->WeighPanel->setEnabled(enabled); }
    void openLink() override { f_->openLink(); }
    void showProgressPanel() override
    {
        f_->Progress_Panel->show();
        f_->Progress_Panel->raise();
        if (f_->ShuttingDownPanel->isVisibleTo(f_))
            f_->ShuttingDownPanel->raise();
    }
    void hideProgressPanel() override { f_->Progress_Panel->hide(); }
    void renderProgress(const ProgressLook& look) override
    {
        f_->ScanLabel->setText(look.text);
        // Restyling is costly and this runs once per line: only on a change.
        const QString style = labelStyle(look.background, look.textColour, look.bold, 14);
        if (style != f_->ScanLabel->styleSheet())
            f_->ScanLabel->setStyleSheet(style);
        if (f_->ProgressBar->maximum() != qMax(0, look.barMax))
            f_->ProgressBar->setRange(0, qMax(0, look.barMax));
        f_->ProgressBar->setValue(look.barValue);
        f_->RetryUpdate->setVisible(look.retryVisible);
        f_->CloseUpdate->setVisible(look.closeVisible);
    }
    void setReloadNoticeVisible(bool visible) override
    {
        f_->HoldYourHorses->setVisible(visible);
        if (visible) {
            f_->HoldYourHorses->raise();
            f_->HoldYourHorses->repaint();
        }
    }

    void showLog() override
    {
        f_->LogList->show();
        f_->LogList->raise();
    }
    void hideLog() override { f_->LogList->hide(); }
    void clearLog() override { f_->LogList->clear(); }
    void removeFirstLogLine() override { delete f_->LogList->takeItem(0); }
    void appendLogLine(const QString& text) override
    {
        f_->LogList->addItem(text);
        f_->LogList->setCurrentRow(f_->LogList->count() - 1);
    }

private:
    TMainForm* f_;
    bool busy_ = false;
};

// The "F3-Check For Update" label acts as a button.
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> onClick)
        : QObject(parent)
        , onClick_(std::move(onClick))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            onClick_();
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> onClick_;
};

} // namespace

void TMainForm::buildUpdatePanel()
{
    loadBslSettings(state);

    Progress_Panel->setGeometry(72, 117, 657, 68);
    Progress_Panel->setAutoFillBackground(true);
    QPalette pal = Progress_Panel->palette();
    pal.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
    Progress_Panel->setPalette(pal);

    auto* barFrame = new QFrame(Progress_Panel);
    barFrame->setObjectName(QStringLiteral("ProgressFrame"));
    barFrame->setGeometry(8, 6, 641, 24);
    barFrame->setStyleSheet(QStringLiteral("QFrame#ProgressFrame{background:white;}"));
    ProgressBar = new QProgressBar(barFrame);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(3, 3, 635, 18);
    ProgressBar->setTextVisible(false);
    ProgressBar->setStyleSheet(QStringLiteral(
        "QProgressBar{border:1px solid #808080;background:#e0e0e0;}"
        "QProgressBar::chunk{background:#000080;}"));

    ScanLabel = new QLabel(Progress_Panel);
    ScanLabel->setObjectName(QStringLiteral("ScanLabel"));
    ScanLabel->setAlignment(Qt::AlignCenter);
    ScanLabel->setGeometry(8, 36, 641, 26);

    RetryUpdate = new QPushButton(QStringLiteral("Retry"), Progress_Panel);
    RetryUpdate->setObjectName(QStringLiteral("RetryUpdate"));
    RetryUpdate->setGeometry(8, 36, 75, 26);
    RetryUpdate->setFocusPolicy(Qt::NoFocus);
    RetryUpdate->hide();
    CloseUpdate = new QPushButton(QStringLiteral("Close"), Progress_Panel);
    CloseUpdate->setObjectName(QStringLiteral("CloseUpdate"));
    CloseUpdate->setGeometry(574, 36, 75, 26);
    CloseUpdate->setFocusPolicy(Qt::NoFocus);
    CloseUpdate->hide();

    HoldYourHorses = new QLabel(QStringLiteral("Please wait while the KX480 reloads..."), this);
    HoldYourHorses->setObjectName(QStringLiteral("HoldYourHorses"));
    HoldYourHorses->setAlignment(Qt::AlignCenter);
    HoldYourHorses->setGeometry(150, 96, 500, 92);
    HoldYourHorses->setStyleSheet(labelStyle(PanelColour::Red, PanelColour::Yellow, true, 20));
    HoldYourHorses->hide();

    LogList->setGeometry(-584, 424, 745, 249);
    LogList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    Updater = &station->attachUpdate(std::make_unique<MainUpdateWindow>(this), [this] { return shuttingDown(); });
    connect(RetryUpdate, &QPushButton::clicked, this, &TMainForm::RetryUpdateClick);
    connect(CloseUpdate, &QPushButton::clicked, this, &TMainForm::CloseUpdateClick);
    F3UpdateButton->installEventFilter(new ClickFilter(F3UpdateButton, [this] { F3UpdateButtonClick(); }));
}

bool TMainForm::frontPanelLocked() const { return !WeighPanel->isEnabled(); }

void TMainForm::F3UpdateButtonClick() { Updater->F3UpdateButtonClick(); }
void TMainForm::CloseUpdateClick() { Updater->CloseUpdateClick(); }
void TMainForm::RetryUpdateClick() { Updater->RetryUpdateClick(); }
void TMainForm::RetryTimerTimer() { Updater->RetryTimerTimer(); }
void TMainForm::startUpdate(const QString& fileName) { Updater->startUpdate(fileName); }
void TMainForm::showUpdateProgress(int value, int max) { Updater->showUpdateProgress(value, max); }
void TMainForm::StateTimerTimer() { Updater->StateTimerTimer(); }
void TMainForm::WatchdogTimerTimer() { Updater->WatchdogTimerTimer(); }
void TMainForm::ScalePortTrigger(TriggerKind kind, quint16 handle, int count)
{
    Updater->ScalePortTrigger(kind, handle, count);
}
