#pragma once
// The library's message boxes in a terminal: nobody is there to press a
// button, so each message is written to standard error at once and kept,
// so the command can choose its exit code from what was said. Boxes
// answer their first button, except Retry/Cancel, which cancels (a script
// must not retry forever); file dialogs are cancelled.
#include "cli/CliContext.h"
#include "platform/Prompter.h"

namespace dalmet::cli {

class CliPrompter : public Prompter {
public:
    explicit CliPrompter(const CliContext& ctx)
        : ctx_(ctx)
    {
    }

    PromptAnswer message(const QString& text, const QString& caption, PromptIcon icon,
                         PromptButtons buttons) override;
    QString openFile(const QString& title, const QString& filter, const QString& folder,
                     const QString& defaultExt = QString()) override;
    QString saveFile(const QString& title, const QString& filter, const QString& folder,
                     const QString& fileName, const QString& defaultExt) override;

    // Every message shown so far, each as "caption: text" with its lines
    // joined by "; ".
    const QStringList& messages() const { return messages_; }
    // Write messages to standard error as they come (default on).
    bool echo = true;

private:
    const CliContext& ctx_;
    QStringList messages_;
};

} // namespace dalmet::cli
