/*
 * Carries out the editor's New, Open, Save and close commands between a view and a parameter file,
 * and decides when the user is asked. Values go from the file through readCurrentFile into the
 * view, and from the view through FileSave back to the file. Three flags steer this: loading_
 * keeps shown values from counting as edits, modified_ decides whether saving is offered, and
 * fileOpen_ whether a save needs the file dialog. New, Open and close give up when the user agreed
 * to save and FileSave returned false.
 */
#include "params/EditorSession.h"

#include "params/ParameterFile.h"
#include "platform/Prompter.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

namespace dalmet {

const QString ParameterEditorSession::kNoFile = QStringLiteral("0");
const QString ParameterEditorSession::kDialogTitle = QStringLiteral("Open KX480 file.");
// Files made on other systems may carry the extension in capitals.
const QString ParameterEditorSession::kDialogFilter = QStringLiteral("Dat File|*.dat;*.DAT");
const QString ParameterEditorSession::kDefaultExtension = QStringLiteral("dat");

namespace {

const QString kEditorTitle = QStringLiteral("Parameters Editor");
const QString kChangesFound = QStringLiteral("Changes Found");

QString fileTitle(const QString& name) { return QStringLiteral("Parameters... (") + name + QLatin1Char(')'); }

// Shows the busy state for as long as the object lives, so it is also cleared when reading or
// writing throws.
class BusyCursor {
public:
    explicit BusyCursor(ParameterEditorView& v)
        : view_(v)
    {
        view_.setBusy(true);
    }
    ~BusyCursor() { view_.setBusy(false); }

private:
    ParameterEditorView& view_;
};

} // namespace

// fileName and reloadRequest are kept as references: what the session assigns changes the caller's
// own variables, which must outlive the session, as must the view.
ParameterEditorSession::ParameterEditorSession(ParameterEditorView& view, QString& fileName, bool& reloadRequest)
    : view_(view)
    , fileName_(fileName)
    , reloadRequest_(reloadRequest)
    , title_(kEditorTitle)
{
}

QString ParameterEditorSession::savedFolder()
{
    const QString folder = programFolder() + QStringLiteral("/SAVED");
    QDir().mkpath(folder); // a failure shows in the dialogs, which then start elsewhere
    return folder;
}

bool ParameterEditorSession::hasCurrentFile() const
{
    // An empty name counts as no file, just like "0".
    return !fileName_.isEmpty() && fileName_ != kNoFile;
}

void ParameterEditorSession::setTitle(const QString& title)
{
    title_ = title;
    view_.setTitle(title);
}

void ParameterEditorSession::ParameterChanged()
{
    if (!loading_)
        modified_ = true;
}

bool ParameterEditorSession::askSave(const QString& text)
{
    // Any answer but Yes counts as No, and the callers then go on without saving.
    return prompter().message(text, kChangesFound, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes;
}

void ParameterEditorSession::applyDefaults()
{
    // Starting from the values in the controls keeps whatever applyFactoryDefaults leaves alone.
    ParameterSet values = view_.currentValues();
    applyFactoryDefaults(values);
    whileLoading([&] { view_.showValues(values); });
    view_.showDefaultPages();
    setTitle(kEditorTitle);
}

void ParameterEditorSession::readCurrentFile()
{
    ParameterSet values = view_.currentValues();
    ParameterReadResult result;
    const bool exists = QFileInfo::exists(fileName_);
    {
        BusyCursor busy(view_);
        result = readParameterFile(fileName_, values);
        whileLoading([&] { view_.showValues(values); });
    }
    // Set even when the file is missing or unreadable, so the next Save writes to this name
    // without a dialog.
    fileOpen_ = true;
    // One message at most is shown: unreadable comes before incomplete, and a missing file is
    // reported only when neither applies.
    if (result.unreadable) {
        prompter().message(QStringLiteral("The file could not be read:\n%1\n\n%2\n\nThe editor shows default values; "
                                          "the file itself is left as it is.")
                               .arg(QDir::toNativeSeparators(fileName_), result.error),
                           QStringLiteral("Error Reading File"), PromptIcon::Information);
    } else if (!result.complete) {
        prompter().message(QStringLiteral("Not all settings coud be loaded."), QStringLiteral("Error Reading File"),
                           PromptIcon::Information);
    } else if (!exists) {
        prompter().message(QStringLiteral("The file was not found:\n%1\n\nThe editor shows default values; "
                                          "Save creates the file again.")
                               .arg(QDir::toNativeSeparators(fileName_)),
                           QStringLiteral("Error Reading File"), PromptIcon::Information);
    }
}

void ParameterEditorSession::FormShow()
{
    if (!reloadRequest_)
        return;
    // Held over the whole load. The whileLoading calls inside restore the flag to true, not false,
    // so it stays set until the end of this method.
    loading_ = true;
    try {
        if (hasCurrentFile())
            readCurrentFile();
        else
            applyDefaults();
    } catch (const std::exception&) {
        view_.showLoadFailure(QStringLiteral("Error occurred! Unable to load defaults."));
    }
    // These resets come after the catch, so a failed load also leaves the set unmodified and the
    // request answered, and the next show does not load again by itself.
    modified_ = false;
    loading_ = false;
    reloadRequest_ = false;
}

void ParameterEditorSession::FileNew()
{
    // Unsaved changes are offered for saving also when the set has no file
    // yet, so that New never drops edits without a question.
    if (modified_ && askSave(QStringLiteral("Save Changes?")) && !FileSave(SaveSender::None))
        return;
    // fileName_ keeps its value, so the next Save opens the dialog with the former file proposed
    // instead of overwriting it unasked.
    fileOpen_ = false;
    applyDefaults();
    // applyDefaults shows its values under the loading flag, which marks nothing as changed;
    // setting the flag here makes close offer to save the new set.
    modified_ = true;
}

void ParameterEditorSession::loadFile(const QString& path)
{
    // The name must be set first, because readCurrentFile reads from fileName_.
    fileName_ = path;
    readCurrentFile();
    setTitle(fileTitle(fileName_));
    modified_ = false;
}

void ParameterEditorSession::FileOpen()
{
    if (modified_ && askSave(QStringLiteral("Save Changes to current file?")) && !FileSave(SaveSender::None))
        return;
    fileOpen_ = false;
    const QString path = prompter().openFile(kDialogTitle, kDialogFilter, savedFolder());
    if (path.isEmpty())
        return;
    loadFile(path);
}

bool ParameterEditorSession::FileSave(SaveSender sender)
{
    if (!modified_ && sender != SaveSender::SaveButton && sender != SaveSender::SaveAsButton)
        return true;
    if (sender == SaveSender::SaveAsButton) {
        // Dropping the open flag forces the dialog below, and dropping the name makes it start in
        // the SAVED folder with no file proposed.
        fileOpen_ = false;
        fileName_ = kNoFile;
        setTitle(QStringLiteral("Parameters... "));
    }
    const QString saved = savedFolder();
    if (!fileOpen_) {
        const bool current = hasCurrentFile();
        const QString folder = current ? QFileInfo(fileName_).absolutePath() : saved;
        const QString path = prompter().saveFile(kDialogTitle, kDialogFilter, folder,
                                                 current ? fileName_ : QString(), kDefaultExtension);
        if (path.isEmpty())
            return false;
        fileName_ = path;
        fileOpen_ = true;
    }
    ParameterWriteResult result;
    {
        BusyCursor busy(view_);
        // Must run before currentValues, or the pages' working copies would miss the save. The
        // block ends before any message is shown, so the busy state is off by then.
        view_.beforeSave();
        result = writeParameterFile(fileName_, view_.currentValues());
    }
    // After a failed write modified_ is left alone, so unsaved edits are still offered for saving
    // later.
    if (result.ok)
        modified_ = false;
    setTitle(fileTitle(fileName_));
    if (!result.ok) {
        prompter().message(QStringLiteral("The file could not be saved:\n%1\n\n%2\n\nThe file on disk was not "
                                          "changed. Your changes are still in the editor.")
                               .arg(QDir::toNativeSeparators(fileName_), result.error),
                           QStringLiteral("Error Saving File"), PromptIcon::Error);
    }
    return result.ok;
}

bool ParameterEditorSession::FormCloseQuery()
{
    // Keep the editor open when the user wanted the changes saved but they
    // were not (dialog cancelled, write failed): closing would drop them.
    if (modified_ && askSave(QStringLiteral("Save Changes?")) && !FileSave(SaveSender::None))
        return false;
    fileOpen_ = false;
    return true;
}

} // namespace dalmet
