#pragma once
// Every modal prompt (message boxes, file dialogs) goes through this seam, so
// logic never includes widget headers and tests can answer prompts from a
// script.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

namespace dalmet {

enum class PromptIcon { None, Information, Warning, Error, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry };

struct PromptRequest {
    enum class Kind { Message, OpenFile, SaveFile };
    Kind kind = Kind::Message;
    QString text;     // message text
    QString caption;  // message caption or dialog title
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    QString filter;   // file dialogs: "Name|*.ext" pairs as the program states them
    QString folder;   // file dialogs: starting folder
    QString fileName; // file dialogs: proposed name
    QString defaultExt;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual PromptAnswer message(const QString& text, const QString& caption = QString(),
                                 PromptIcon icon = PromptIcon::None,
                                 PromptButtons buttons = PromptButtons::Ok) = 0;
    // Empty when the user cancelled. defaultExt is added to a name typed without one.
    virtual QString openFile(const QString& title, const QString& filter, const QString& folder,
                             const QString& defaultExt = QString()) = 0;
    virtual QString saveFile(const QString& title, const QString& filter, const QString& folder,
                             const QString& fileName, const QString& defaultExt) = 0;
};

// The prompter the program uses; the window layer installs the real one.
Prompter& prompter();
void setPrompter(Prompter* p);

// A prompter that answers from a script and records what was asked.
class ScriptedPrompter : public Prompter {
public:
    struct Asked {
        PromptRequest request;
    };
    PromptAnswer message(const QString& text, const QString& caption, PromptIcon icon,
                         PromptButtons buttons) override;
    QString openFile(const QString& title, const QString& filter, const QString& folder,
                     const QString& defaultExt = QString()) override;
    QString saveFile(const QString& title, const QString& filter, const QString& folder,
                     const QString& fileName, const QString& defaultExt) override;

    // Answers used in order; when they run out, messages answer their first
    // button (Ok/Yes/Retry) and file dialogs are cancelled.
    std::deque<PromptAnswer> answers;
    std::deque<QString> files;
    std::vector<PromptRequest> asked;
    QStringList texts() const;
    void clear() { answers.clear(); files.clear(); asked.clear(); }

private:
    QString answerFile(const PromptRequest& r);
};

// The answer of a box's first button (Ok, Yes or Retry): what a prompt answers
// when nobody is there to press one.
PromptAnswer firstButton(PromptButtons buttons);

// Installs a prompter for the lifetime of the guard, then restores the old one.
class PrompterGuard {
public:
    explicit PrompterGuard(Prompter* p);
    ~PrompterGuard();

private:
    Prompter* previous_;
};

// Splits a "Name|*.ext|Name2|*.x" filter into (name, pattern) pairs.
QList<QPair<QString, QString>> splitFilter(const QString& filter);

} // namespace dalmet
