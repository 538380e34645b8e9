/*
 * Shows modal message and file dialogs and turns their outcome into a PromptAnswer or a path. Each
 * prompt first checks the environment: in scripted mode it writes one line to stderr and returns
 * without opening a dialog. Otherwise it builds the dialog over the active window, runs it and
 * maps the result, with an empty path standing for no file chosen.
 */
#include "platform/gui/WidgetPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>

namespace dalmet {

namespace {
// Read anew at each prompt; only the exact value "stderr" counts.
bool promptsToStderr() { return qgetenv("DALMET_PROMPTS") == "stderr"; }

} // namespace

QString toQtFilter(const QString& filter)
{
    QStringList out;
    // Qt separates patterns by spaces, so "Text|*.txt;*.log" becomes "Text (*.txt *.log)". The
    // two-argument arg() fills both places in one pass, so a "%2" inside a name is left alone.
    for (const auto& [name, pattern] : splitFilter(filter))
        out << QStringLiteral("%1 (%2)").arg(name, QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' ')));
    return out.join(QStringLiteral(";;"));
}

PromptAnswer WidgetPrompter::message(const QString& text, const QString& caption, PromptIcon icon,
                                     PromptButtons buttons)
{
    if (promptsToStderr()) {
        std::fprintf(stderr, "PROMPT [%s] %s\n", qPrintable(caption), qPrintable(text));
        // Flushed so that a script reading the stream sees the prompt before the program goes on.
        std::fflush(stderr);
        return firstButton(buttons);
    }
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption.isEmpty() ? QApplication::applicationName() : caption);
    box.setText(text);
    switch (icon) {
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    case PromptIcon::None: break;
    }
    switch (buttons) {
    case PromptButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case PromptButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case PromptButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case PromptButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case PromptButtons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    }
    // Closing the box counts as its escape button: Cancel where there is one, No for YesNo, Ok for
    // a lone Ok.
    switch (box.exec()) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Retry: return PromptAnswer::Retry;
    default: return PromptAnswer::Cancel;
    }
}

QString WidgetPrompter::openFile(const QString& title, const QString& filter, const QString& folder,
                                 const QString& defaultExt)
{
    if (promptsToStderr()) {
        std::fprintf(stderr, "OPEN [%s]\n", qPrintable(title));
        // The same result as a cancelled dialog, so a scripted run takes the caller's no-file
        // path.
        return {};
    }
    QFileDialog dialog(QApplication::activeWindow(), title, folder, toQtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!defaultExt.isEmpty())
        dialog.setDefaultSuffix(defaultExt);
    // A file as the folder starts the dialog on it, as the static helper does.
    const QFileInfo start(folder);
    if (start.isFile()) {
        // For "/data/a.ini" the dialog opens in /data with a.ini selected.
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    // An accepted dialog can still be asked for its first file only if the list has one;
    // constFirst() needs a non-empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString WidgetPrompter::saveFile(const QString& title, const QString& filter, const QString& folder,
                                 const QString& fileName, const QString& defaultExt)
{
    if (promptsToStderr()) {
        std::fprintf(stderr, "SAVE [%s]\n", qPrintable(title));
        return {};
    }
    QFileDialog dialog(QApplication::activeWindow(), title, folder, toQtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user name a file that does not exist yet, which ExistingFile would refuse.
    dialog.setFileMode(QFileDialog::AnyFile);
    // The suffix is added only to a name without one: with "ini", "scale" comes back as
    // "scale.ini".
    if (!defaultExt.isEmpty())
        dialog.setDefaultSuffix(defaultExt);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace dalmet
