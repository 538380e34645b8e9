#include "ui/HelpAbout.h"

#include "platform/VersionInfo.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

THelpAboutForm::THelpAboutForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpAboutForm"));
    setWindowTitle(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(this);
    text->setText(QStringLiteral("%1\n%2\nVersion %3")
                      .arg(dalmet::versionValue(QStringLiteral("FileDescription")),
                           dalmet::versionValue(QStringLiteral("Comments")),
                           dalmet::versionValue(QStringLiteral("FileVersion"))));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
