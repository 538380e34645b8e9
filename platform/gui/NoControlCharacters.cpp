#include "platform/gui/NoControlCharacters.h"

#include "platform/IniFile.h"

#include <QComboBox>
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
    {
    }

    State validate(QString& input, int& pos) const override
    {
        // Program values pass whole, so a value read from a file is saved back
        // as it was (the INI writer refuses it if it really holds one).
        if (isUserEdit(edit_)) {
            QString clean;
            clean.reserve(input.size());
            int cleanPos = pos;
            for (qsizetype i = 0; i < input.size(); ++i) {
                if (!IniFile::isControlCharacter(input[i]))
                    clean += input[i];
                else if (i < pos)
                    --cleanPos;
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
