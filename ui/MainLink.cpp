// Indicator link on the main window: the key areas over the face, the
// annunciators, and the window's side of the link (painting the panel,
// answering the link's questions). The logic lives in link/.
#include "link/IndicatorLink.h"
#include "link/KeyboardMap.h"
#include "platform/gui/Beep.h"
#include "ui/AnnunciatorArrow.h"
#include "ui/KeyArea.h"
#include "ui/Main.h"
#include "ui/Params.h"
#include "update/UpdateDriver.h"

#include <QPushButton>
#include <QKeyEvent>
#include <QLabel>

using namespace dalmet;

// The window's side of the link.
class MainLinkHost : public QObject, public FrontPanelView, public LinkEnvironment {
public:
    explicit MainLinkHost(TMainForm* form)
        : form_(form)
    {
    }

    void showPanel(const FrontPanel& p) override
    {
        TMainForm& f = *form_;
        if (f.Weight->text() != p.Weight) {
            f.Weight->setText(p.Weight);
            Q_EMIT f.weightChanged(p.Weight);
        }
        f.ConnectedLabel->setText(p.ConnectedText);
        f.NetArrow->setVisible(p.NetArrow);
        f.lbUnitsArrow->setVisible(p.lbUnitsArrow);
        f.gUnitsArrow->setVisible(p.gUnitsArrow);
        f.kgUnitsArrow->setVisible(p.kgUnitsArrow);
        f.ozUnitsArrow->setVisible(p.ozUnitsArrow);
        f.CommandSent->setVisible(p.CommandSentVisible);
        // The tare being typed takes the weight's place; submitted, it greys.
        f.TareWt->setText(p.TareWt.text);
        f.TareWt->setEnabled(p.TareWt.enabled());
        f.TareWt->setVisible(p.TareWt.visible());
        f.Weight->setVisible(!p.TareWt.visible());
    }
    void errorBeep() override { dalmet::errorBeep(); }

    bool shuttingDown() const override { return form_->shuttingDown(); }
    bool updateRunning() const override { return form_->frontPanelLocked(); }
    bool editorVisible() const override { return form_->editor() && form_->editor()->isVisible(); }
    PortSettings portSettings() const override { return form_->portSettings(); }
    void showPortSettings() override
    {
        if (form_->showPortDialog)
            form_->showPortDialog();
    }
    // The update driver knows what its panel shows.
    bool updateProgressVisible() const override { return form_->Updater && form_->Updater->panelShown(); }
    bool updateCloseVisible() const override
    {
        return form_->Updater && form_->Updater->panelShown() && form_->Updater->look().closeVisible;
    }
    void closeUpdate() override { form_->CloseUpdateClick(); }
    void showEditorTime() override
    {
        TParameterForm* editor = form_->editor();
        if (editor && editor->TimeTicker && editor->TimeEdit)
            editor->showTime();
    }

protected:
    // Function-key labels and the weight are clickable; keys are acted on at release.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        TMainForm& f = *form_;
        if (e->type() == QEvent::KeyRelease && watched == form_) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (!k->isAutoRepeat())
                f.FormKeyUp(k->key(), k->modifiers());
            return false;
        }
        if (e->type() == QEvent::MouseButtonDblClick && (watched == f.Weight || watched == f.TareWt)) {
            f.WeightDblClick();
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            if (watched == f.F1HelpButton)
                f.F1HelpButtonClick();
            else if (watched == f.F2PortSettingsButton)
                f.WeightDblClick();
            else if (watched == f.F3UpdateButton)
                f.F3UpdateButtonClick();
            else if (watched == f.F4ParametersButton)
                f.F4OptionsButtonClick();
            else
                return false;
            return true;
        }
        return false;
    }

private:
    TMainForm* form_;
};

void TMainForm::buildKeys()
{
    // Children of WeighPanel: disabling it (during a firmware update) locks them all.
    const auto key = [this](const char* name, QRect rect, int tag) {
        return new KeyArea(QString::fromLatin1(name), rect, tag, WeighPanel);
    };
    PrintButton = key("PrintButton", {99, 240, 85, 62}, kPrintTag);
    ZeroButton = key("ZeroButton", {99, 318, 85, 62}, kZeroTag);
    OnOffButton = key("OnOffButton", {99, 396, 85, 62}, 0);
    ButtonLeft = key("ButtonLeft", {423, 272, 85, 62}, 2012);
    ButtonMenu = key("ButtonMenu", {535, 271, 85, 62}, 2012);
    AutoTareButton = key("AutoTareButton", {422, 378, 85, 62}, kAutoTareTag);
    UnitsButton = key("UnitsButton", {535, 378, 85, 62}, kUnitsTag);
    NetButton = key("NetButton", {648, 378, 85, 62}, kNetTag);
    const int lefts[] = {212, 275, 338};
    const int tops[] = {239, 295, 351, 407};
    const int grid[4][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}, {-1, 0, -2}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            const QRect rect(lefts[c], tops[r], 57, 52);
            const int d = grid[r][c];
            if (d >= 0)
                Button[d] = key(qPrintable(QStringLiteral("Button%1").arg(d)), rect, 2000 + d);
            else if (d == -1)
                ButtonDecimal = key("ButtonDecimal", rect, 2010);
            else
                ButtonEnter = key("ButtonEnter", rect, 2011);
        }

    for (KeyArea* k : {UnitsButton, ZeroButton, NetButton, AutoTareButton, PrintButton})
        connect(k, &KeyArea::clicked, this, &TMainForm::CommandClick);
    for (KeyArea* k : Button)
        connect(k, &KeyArea::clicked, this, &TMainForm::TareNumberClick);
    connect(ButtonDecimal, &KeyArea::clicked, this, &TMainForm::TareNumberClick);
    connect(ButtonEnter, &KeyArea::clicked, this, [this] { ButtonEnterClick(); });
    connect(ButtonLeft, &KeyArea::clicked, this, [this] { ButtonLeftClick(); });
    connect(ButtonMenu, &KeyArea::clicked, this, [this] { ButtonMenuClick(); });
    connect(OnOffButton, &KeyArea::clicked, this, [this] { OnOffButtonClick(); });

    // Annunciators under the display, each above its printed legend.
    const auto arrow = [this](const char* name, int i) {
        const int legendCentre = 232 + i * 75 + 30; // client coordinates
        return new AnnunciatorArrow(QString::fromLatin1(name), legendCentre - WeightPanel->x(), WeightPanel);
    };
    NetArrow = arrow("NetArrow", 0);
    lbUnitsArrow = arrow("lbUnitsArrow", 1);
    gUnitsArrow = arrow("gUnitsArrow", 2);
    kgUnitsArrow = arrow("kgUnitsArrow", 3);
    ozUnitsArrow = arrow("ozUnitsArrow", 4);

    // A submitted tare stays on the display greyed until the next frame.
    QPalette tarePalette = TareWt->palette();
    tarePalette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0xa8, 0xa8, 0xa8));
    TareWt->setPalette(tarePalette);

    linkHost_ = new MainLinkHost(this);
    linkHost_->setParent(this);
    StationFace face;
    face.view = linkHost_;
    face.env = linkHost_;
    face.dialog = makeTransferDialog();
    face.uploadRecordCount = [this] { return uploadRecordCount(); };
    station->attach(face);
    link = &station->link();

    installEventFilter(linkHost_);
    for (QWidget* w : {static_cast<QWidget*>(Weight), static_cast<QWidget*>(TareWt),
                       static_cast<QWidget*>(F1HelpButton), static_cast<QWidget*>(F2PortSettingsButton),
                       static_cast<QWidget*>(F3UpdateButton), static_cast<QWidget*>(F4ParametersButton)})
        w->installEventFilter(linkHost_);
}

void TMainForm::openLink() { link->openLink(); }
void TMainForm::WeightDblClick()
{
    // The update holds the line; the port dialog would take it back mid-update.
    if (frontPanelLocked())
        return;
    link->WeightDblClick();
}
void TMainForm::PollTimerTimer() { link->PollTimerTimer(); }
void TMainForm::ParameterTimerTimer() { link->ParameterTimerTimer(); }
void TMainForm::ComPortTrigger(TriggerKind kind, quint16 handle, int count) { link->ComPortTrigger(kind, handle, count); }
bool TMainForm::decodeFrame() { return link->decodeFrame(); }
void TMainForm::CommandClick(int tag) { link->CommandClick(tag); }
void TMainForm::TareNumberClick(int tag) { link->TareNumberClick(tag); }
void TMainForm::ButtonEnterClick() { link->ButtonEnterClick(); }
void TMainForm::ButtonLeftClick() { link->ButtonLeftClick(); }
void TMainForm::ButtonMenuClick() { link->ButtonMenuClick(); }

void TMainForm::FormKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    const KeyMapping m = keyMappingFor(key, modifiers.testFlag(Qt::KeypadModifier));
    switch (m.action) {
    case KeyAction::Backspace:
        ButtonLeftClick();
        break;
    case KeyAction::Enter:
        ButtonEnterClick();
        break;
    case KeyAction::Escape:
        link->EscapeKey();
        break;
    case KeyAction::Keypad:
        TareNumberClick(m.tag);
        break;
    case KeyAction::F1:
        F1HelpButtonClick();
        break;
    case KeyAction::F2:
        WeightDblClick();
        break;
    case KeyAction::F3:
        F3UpdateButtonClick();
        break;
    case KeyAction::F4:
        F4OptionsButtonClick();
        break;
    case KeyAction::None:
        break;
    }
}
