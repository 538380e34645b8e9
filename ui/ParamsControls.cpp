#include "ui/ParamsControls.h"

#include "customoutput/Wrappers.h"
#include "platform/gui/NoControlCharacters.h"

namespace dalmet::ui {

namespace {

class TypingLimit : public QValidator {
public:
    TypingLimit(QLineEdit* edit, int maxLength, bool codePageGlyphs = false)
        : QValidator(edit)
        , edit_(edit)
        , max_(maxLength)
        , glyphs_(codePageGlyphs)
        , last_(edit->text().size())
    {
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
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

} // namespace dalmet::ui
