// The Load tab: the built-in templates and their confirmation panel.
#include "customoutput/Templates.h"
#include "ui/customoutput/CustomOutputPage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace dalmet::customoutput;

// A click on a template button hands its tag to the designer, and the panel's two buttons hand it
// the answer, true for OK and false for Cancel. Nothing is loaded in this class;
// showTemplatePanel() shows or hides the panel built here.
QWidget* CustomOutputPage::buildLoadTab()
{
    auto* group = new QGroupBox(QStringLiteral(" Load Default  "));
    group->setObjectName(QStringLiteral("LoadDefaultGroup"));
    auto* gl = new QVBoxLayout(group);
    // Holds the address of the page's own pointer member, so that one loop can create each button
    // and store it under its name.
    struct Choice {
        QRadioButton** button;
        const char* name;
        const char* caption;
        int tag;
    };
    const Choice choices[] = {
        {&NorvaneDefault, "NorvaneDefault", "     Norvane", kNorvaneTag},
        {&ToledoDefault, "ToledoDefault", "     Toledo", kToledoTag},
        {&CardinalDefault, "CardinalDefault", "     Cardinal", kCardinalTag},
        {&WeightronixDefault, "WeightronixDefault", "     Weightronix", kWeightronixTag},
        {&CondecDefault, "CondecDefault", "     Condec", kCondecTag},
        {&PLCDefault, "PLCDefault", "     PLC", kPlcTag},
        {&PowerShipDefault, "PowerShipDefault", "     PowerShip", kPowerShipTag},
    };
    size_t i = 0;
    for (const Choice& c : choices) {
        auto* radio = new QRadioButton(QLatin1String(c.caption), group);
        radio->setObjectName(QLatin1String(c.name));
        radio->setProperty("tag", c.tag);
        // Each button is unchecked again after OK or Cancel, so that the same
        // template can be chosen again.
        radio->setAutoExclusive(false);
        *c.button = radio;
        // The click handler below and showTemplatePanel() go through the whole array without a
        // null check, so its size and the number of rows in choices must match.
        templateButtons_[i++] = radio;
        gl->addWidget(radio);
        // With auto-exclusion off, Qt no longer unchecks the other buttons, so the handler does
        // it. setChecked() does not emit clicked, so this does not call the handler again.
        connect(radio, &QRadioButton::clicked, this, [this, radio] {
            for (QRadioButton* other : templateButtons_)
                if (other != radio)
                    other->setChecked(false);
            // A second click on a checked button would uncheck it; this puts the mark back, and
            // the designer is asked again.
            radio->setChecked(true);
            designer_.DefaultStringClick(radio->property("tag").toInt());
        });
    }
    PowerShipDefault->hide(); // it has no template

    VerifyDefault_Panel = new QFrame;
    VerifyDefault_Panel->setObjectName(QStringLiteral("VerifyDefault_Panel"));
    VerifyDefault_Panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Both selectors depend on the object name set above; if one is renamed without the other, the
    // colours are lost.
    VerifyDefault_Panel->setStyleSheet(QStringLiteral("#VerifyDefault_Panel { background: red; }"
                                                      "#VerifyDefault_Panel QLabel { color: white; font-weight: bold; }"));
    auto* pl = new QVBoxLayout(VerifyDefault_Panel);
    pl->addWidget(new QLabel(QStringLiteral("Are you sure?? Current settings will be lost!"), VerifyDefault_Panel));
    auto* buttons = new QHBoxLayout;
    VerifyDefault_OK = new QPushButton(QStringLiteral("OK"), VerifyDefault_Panel);
    VerifyDefault_OK->setObjectName(QStringLiteral("VerifyDefault_OK"));
    VerifyDefault_Cancel = new QPushButton(QStringLiteral("Cancel"), VerifyDefault_Panel);
    VerifyDefault_Cancel->setObjectName(QStringLiteral("VerifyDefault_Cancel"));
    buttons->addStretch();
    buttons->addWidget(VerifyDefault_OK);
    buttons->addWidget(VerifyDefault_Cancel);
    pl->addLayout(buttons);
    // Hidden explicitly, so that showing the page does not bring the panel up with it.
    VerifyDefault_Panel->hide();
    connect(VerifyDefault_OK, &QPushButton::clicked, this, [this] { designer_.VerifyDefault_ButtonClick(true); });
    connect(VerifyDefault_Cancel, &QPushButton::clicked, this, [this] { designer_.VerifyDefault_ButtonClick(false); });
    // Escape in the panel is its Cancel button, not the editor's close.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), VerifyDefault_Panel);
    // The shortcut works only while the focus is in the panel or one of its children, which is why
    // showTemplatePanel() moves the focus to OK.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, VerifyDefault_Cancel, &QPushButton::click);

    auto* page = new QWidget;
    auto* outer = new QHBoxLayout(page);
    auto* column = new QVBoxLayout;
    column->addWidget(group);
    column->addWidget(VerifyDefault_Panel);
    column->addStretch();
    outer->addLayout(column);
    outer->addStretch();
    return page;
}

// Showing leaves the chosen button checked while the question is open. Hiding clears all the
// buttons, whichever answer was given.
void CustomOutputPage::showTemplatePanel(bool shown)
{
    VerifyDefault_Panel->setVisible(shown);
    if (shown) {
        // OK is the panel's default button.
        VerifyDefault_OK->setAutoDefault(true);
        VerifyDefault_OK->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Clearing the checked button works only because auto-exclusion is off; an exclusive group
    // would keep it checked. No clicked signal follows, so the designer does not take this for a
    // new choice.
    for (QRadioButton* radio : templateButtons_)
        radio->setChecked(false);
}
