#pragma once
// The real prompter: QMessageBox and QFileDialog with the program's titles,
// texts, icons and buttons. With DALMET_PROMPTS=stderr set (scripted runs and
// end-to-end tests) prompts are printed to stderr and answered with their
// first button instead of waiting for a person.
#include "platform/Prompter.h"

namespace dalmet {

class WidgetPrompter : public Prompter {
public:
    PromptAnswer message(const QString& text, const QString& caption, PromptIcon icon,
                         PromptButtons buttons) override;
    QString openFile(const QString& title, const QString& filter, const QString& folder,
                     const QString& defaultExt = QString()) override;
    QString saveFile(const QString& title, const QString& filter, const QString& folder,
                     const QString& fileName, const QString& defaultExt) override;
};

// "Name|*.ext|..." as a Qt file dialog filter ("Name (*.ext);;...").
QString toQtFilter(const QString& filter);

} // namespace dalmet
