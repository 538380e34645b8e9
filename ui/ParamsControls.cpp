/*
 * Builds the editor's lists and edits, and carries values between such controls and a
 * ParameterSet. The object name given to a control when it is built is what parameterControls
 * later looks up to pair it with its catalogue entry. showParameter, collectParameter and
 * onParameterChange take such a pair and choose their action by the control's Qt class. Edits get
 * a validator that limits typing but lets program-set text through whole.
 */
#include "ui/ParamsControls.h"

#include "customoutput/Wrappers.h"
#include "platform/gui/NoControlCharacters.h"

#include <QAbstractButton>
#include <QRadioButton>

namespace dalmet::ui {

namespace {

// Each edit needs its own instance, because last_ holds the length of that one edit's text.
class TypingLimit : public QValidator {
public:
    TypingLimit(QLineEdit* edit, int maxLength, bool codePageGlyphs = false)
        : QValidator(edit)
        , edit_(edit)
        , max_(maxLength)
        , glyphs_(codePageGlyphs)
        , last_(edit->text().size())
    {
        // textChanged also reports text set by the program, so last_ follows both sources. With
        // max_ 6 and a 9-character value from a file, deleting one character gives 8, which passes
        // since 8 is not above 9. Typing it back is then refused, as 9 exceeds both 6 and 8.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { last_ = t.size(); });
    }
    State validate(QString& input, int&) const override
    {
        // A value the program puts in (read from a file) is kept whole. A
        // refusal here would also leave QLineEdit taking the user's next change
        // unchecked, since it only undoes a change that starts from valid text.
        if (!isUserEdit(edit_))
            return Acceptable;
        // Parameter files hold single-byte text: a character outside Latin-1
        // would reach the file as "?", so it is refused as it is typed.
        for (const QChar c : input)
            if (c.unicode() > 0xff && !(glyphs_ && !customoutput::typedByte(c).isNull()))
                return Invalid;
        // Growing past the limit is refused; anything shorter than before is fine.
        return input.size() > max_ && input.size() > last_ ? Invalid : Acceptable;
    }

private:
    const QLineEdit* edit_;
    int max_;
    bool glyphs_;
    qsizetype last_;
};

} // namespace

QComboBox* pickList(QWidget* parent, const char* name, const QStringList& items)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->addItems(items);
    return list;
}

static QLineEdit* typingLimitedEdit(QWidget* parent, const char* name, int maxLength, bool codePageGlyphs)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setValidator(new TypingLimit(edit, maxLength, codePageGlyphs));
    refuseControlCharacters(edit);
    // This caps the widget's width, not its text: a limit of 6 gives ten digit widths.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (maxLength + 4));
    return edit;
}

QLineEdit* limitedEdit(QWidget* parent, const char* name, int maxLength)
{
    return typingLimitedEdit(parent, name, maxLength, false);
}

QLineEdit* byteTextEdit(QWidget* parent, const char* name, int maxLength)
{
    return typingLimitedEdit(parent, name, maxLength, true);
}

void selectIndex(QComboBox* list, int index)
{
    // Index -1 leaves the list with nothing selected; in a list of 3 items, index 3 ends there
    // too.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

std::vector<ParameterControl> parameterControls(const std::vector<QWidget*>& pages)
{
    std::vector<ParameterControl> found;
    // The catalogue is the outer loop, which gives catalogue order. A parameter whose control is
    // on none of the pages is left out without notice, so a misspelt object name drops it from
    // showing and collecting.
    for (const params::Parameter& p : params::catalogue())
        for (QWidget* page : pages)
            if (auto* control = page->findChild<QWidget*>(QLatin1String(p.control))) {
                // The pair points into the catalogue, so its entries must stay in place while the
                // pairs are used.
                found.push_back({&p, control});
                break;
            }
    return found;
}

void showParameter(const ParameterControl& c, const ParameterSet& set)
{
    const params::Parameter& p = *c.parameter;
    if (auto* list = qobject_cast<QComboBox*>(c.control)) {
        selectIndex(list, params::indexOf(set, p));
    } else if (auto* edit = qobject_cast<QLineEdit*>(c.control)) {
        edit->setText(params::textOf(set, p));
    } else if (auto* option = qobject_cast<QRadioButton*>(c.control)) {
        // Option buttons are handled ahead of QAbstractButton, their base class, whose branch
        // would try to uncheck them directly.
        if (params::flagOf(set, p)) {
            option->setChecked(true);
            return;
        }
        // An option cannot be switched off by itself: its partner is checked.
        for (auto* other : option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (other != option) {
                other->setChecked(true);
                return;
            }
    } else if (auto* box = qobject_cast<QAbstractButton*>(c.control)) {
        box->setChecked(params::flagOf(set, p));
    }
}

void collectParameter(const ParameterControl& c, ParameterSet& set)
{
    const params::Parameter& p = *c.parameter;
    // A list with no selection passes -1 on to setIndex.
    if (auto* list = qobject_cast<QComboBox*>(c.control))
        params::setIndex(set, p, list->currentIndex());
    else if (auto* edit = qobject_cast<QLineEdit*>(c.control))
        params::setText(set, p, edit->text());
    else if (auto* box = qobject_cast<QAbstractButton*>(c.control))
        params::setFlag(set, p, box->isChecked());
}

// The connections end when receiver is destroyed. Setting a control to the value it already has
// emits no signal, so changed is not called then.
void onParameterChange(const ParameterControl& c, QObject* receiver, const std::function<void()>& changed)
{
    if (auto* list = qobject_cast<QComboBox*>(c.control))
        QObject::connect(list, &QComboBox::currentIndexChanged, receiver, changed);
    else if (auto* edit = qobject_cast<QLineEdit*>(c.control))
        QObject::connect(edit, &QLineEdit::textChanged, receiver, changed);
    else if (auto* box = qobject_cast<QAbstractButton*>(c.control))
        QObject::connect(box, &QAbstractButton::toggled, receiver, changed);
}

} // namespace dalmet::ui
