/*
 * Routes prompts to one current prompter, or to a built-in scripted one while none is installed.
 * ScriptedPrompter files each request in asked, then takes its reply from the front of a queue:
 * answers for messages, files for both dialogs. PrompterGuard swaps the current pointer and puts
 * the former one back.
 */
#include "platform/Prompter.h"

#include <QList>
#include <QPair>

namespace dalmet {

namespace {
ScriptedPrompter& fallback()
{
    // Until the window layer installs its prompter (and in tests that do not
    // care), prompts are answered with their first button.
    static ScriptedPrompter p;
    return p;
}
Prompter* current = nullptr;
} // namespace

Prompter& prompter() { return current ? *current : fallback(); }
// Only the pointer is kept, so p must stay alive while it is installed; null brings the scripted
// fallback back.
void setPrompter(Prompter* p) { current = p; }

PrompterGuard::PrompterGuard(Prompter* p)
    : previous_(current)
{
    // Nested guards must end in reverse order, or an older pointer would be restored over a newer
    // one.
    current = p;
}

PrompterGuard::~PrompterGuard() { current = previous_; }

PromptAnswer ScriptedPrompter::message(const QString& text, const QString& caption, PromptIcon icon,
                                       PromptButtons buttons)
{
    PromptRequest r;
    r.text = text;
    r.caption = caption;
    r.icon = icon;
    r.buttons = buttons;
    asked.push_back(r);
    // A scripted answer is returned as it stands, without a check that the box has such a button.
    if (!answers.empty()) {
        const PromptAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    return firstButton(buttons);
}

PromptAnswer firstButton(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel:
        return PromptAnswer::Yes;
    case PromptButtons::RetryCancel:
        return PromptAnswer::Retry;
    default:
        return PromptAnswer::Ok;
    }
}

QString ScriptedPrompter::openFile(const QString& title, const QString& filter, const QString& folder,
                                   const QString& defaultExt)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::OpenFile;
    r.caption = title;
    r.filter = filter;
    r.folder = folder;
    r.defaultExt = defaultExt;
    return answerFile(r);
}

QString ScriptedPrompter::answerFile(const PromptRequest& r)
{
    asked.push_back(r);
    if (files.empty())
        return {};
    const QString f = files.front();
    files.pop_front();
    return f;
}

QString ScriptedPrompter::saveFile(const QString& title, const QString& filter, const QString& folder,
                                   const QString& fileName, const QString& defaultExt)
{
    PromptRequest r;
    r.kind = PromptRequest::Kind::SaveFile;
    r.caption = title;
    r.filter = filter;
    r.folder = folder;
    r.fileName = fileName;
    r.defaultExt = defaultExt;
    return answerFile(r);
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    // File dialogs carry no text, so their title stands in.
    for (const PromptRequest& r : asked)
        out << (r.kind == PromptRequest::Kind::Message ? r.text : r.caption);
    return out;
}

QList<QPair<QString, QString>> splitFilter(const QString& filter)
{
    QList<QPair<QString, QString>> out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Each step needs a full pair: "Text|*.txt|All" splits into three parts, gives one pair and
    // drops the lone All; an empty filter gives no pairs.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out.append({parts[i], parts[i + 1]});
    return out;
}

} // namespace dalmet
