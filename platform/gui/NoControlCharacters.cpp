#include "platform/gui/NoControlCharacters.h"

#include "platform/IniFile.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace dalmet {

namespace {

class NoControlCharactersValidator : public QValidator {
public:
    NoControlCharactersValidator(QLineEdit* edit, const QValidator* inner)
        : QValidator(edit)
        , edit_(edit)
        , inner_(inner)
        , last_(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { last_ = t; });
    }

    State validate(QString& input, int& pos) const override
    {
        // Program values pass whole, so a value read from a file is saved back
        // as it was (the INI writer refuses it if it really holds one). The
        // user's edits drop the control characters they add; those the text
        // already held (an ESC in a token read from a file) stay when another
        // character is typed beside them.
        if (isUserEdit(edit_)) {
            QHash<QChar, qsizetype> held;
            for (const QChar c : last_)
                if (IniFile::isControlCharacter(c))
                    ++held[c];
            QString clean;
            clean.reserve(input.size());
            int cleanPos = pos;
            for (qsizetype i = 0; i < input.size(); ++i) {
                const QChar c = input[i];
                if (!IniFile::isControlCharacter(c) || held.value(c) > 0) {
                    if (IniFile::isControlCharacter(c))
                        --held[c];
                    clean += c;
                } else if (i < pos) {
                    --cleanPos;
                }
            }
            if (clean.size() != input.size()) {
                // QLineEdit takes a changed text from the validator as the edit.
                input = clean;
                pos = cleanPos;
            }
        }
        return inner_ ? inner_->validate(input, pos) : Acceptable;
    }

    void fixup(QString& input) const override
    {
        if (inner_)
            inner_->fixup(input);
    }

private:
    QPointer<QLineEdit> edit_;
    QPointer<const QValidator> inner_;
    QString last_; // the edit's text before the change being validated
};

} // namespace

bool isUserEdit(const QLineEdit* edit) { return edit && edit->isModified(); }

void refuseControlCharacters(QLineEdit* edit)
{
    if (!edit)
        return;
    edit->setValidator(new NoControlCharactersValidator(edit, edit->validator()));
}

void refuseControlCharacters(QComboBox* list)
{
    if (list && list->isEditable())
        refuseControlCharacters(list->lineEdit());
}

} // namespace dalmet
