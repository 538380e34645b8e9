// The weight trend on the main window: every frame the link receives feeds the
// trend session, a blanked display breaks its line, and "F5-Trend" (or the
// F5 key) shows the trend window.
#include "link/FrontPanel.h"
#include "link/IndicatorLink.h"
#include "link/DisplayReading.h"
#include "trend/TrendSession.h"
#include "ui/Main.h"
#include "ui/trend/TrendWindow.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

using namespace dalmet;

namespace {
// F5 on the main window and a click on its label; the other keys are left
// to the window's own handling.
class TrendKeyFilter : public QObject {
public:
    TrendKeyFilter(TMainForm* form)
        : QObject(form)
        , form_(form)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyRelease && watched == form_) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_F5 && !k->isAutoRepeat())
                form_->F5TrendButtonClick();
            return false;
        }
        if (e->type() == QEvent::MouseButtonRelease && watched == form_->F5TrendButton
            && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            form_->F5TrendButtonClick();
            return true;
        }
        return false;
    }

private:
    TMainForm* form_;
};
} // namespace

void TMainForm::buildTrend()
{
    Trend = new trend::TrendSession(this);
    Trend->setObjectName(QStringLiteral("TrendSession"));
    // Every frame as it arrives, not only the one each poll tick shows.
    connect(station, &Station::frameReceived, Trend, &trend::TrendSession::addReading);
    // "------": the link is silent, or a firmware update holds the line.
    connect(this, &TMainForm::weightChanged, Trend, [this](const QString& text) {
        if (text != kBlankWeight && text != kErrorWeight)
            return;
        // The update opens its own port before it blanks the display.
        const bool updating = frontPanelLocked() || ScalePort->isOpen();
        Trend->displayBlanked(updating ? QStringLiteral("Display blank: firmware update")
                                                 : QStringLiteral("Display blank: no frames from the indicator"));
    });

    F5TrendButton = new QLabel(QStringLiteral("F5-Trend"), Panel1);
    F5TrendButton->setObjectName(QStringLiteral("F5TrendButton"));
    F5TrendButton->setStyleSheet(QStringLiteral("color:lime;font-weight:bold;font-size:11px;"));
    F5TrendButton->setCursor(Qt::PointingHandCursor);
    // At the right end of the bar, outside its layout: the four labels keep
    // the places they had.
    F5TrendButton->adjustSize();
    F5TrendButton->move(Panel1->width() - 8 - F5TrendButton->width(),
                        (Panel1->height() - F5TrendButton->height()) / 2);
    F5TrendButton->raise();

    auto* filter = new TrendKeyFilter(this);
    installEventFilter(filter);
    F5TrendButton->installEventFilter(filter);
}

void TMainForm::F5TrendButtonClick()
{
    if (!TrendForm)
        TrendForm = new TrendWindow(Trend, this);
    TrendForm->show();
    TrendForm->raise();
    TrendForm->activateWindow();
}
