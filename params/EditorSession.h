#pragma once
// The parameter editor's file commands without any widget: the current file,
// the modified and loading flags, the title, and the New / Open / Save /
// Save As / close decisions with their prompts. The window implements
// ParameterEditorView and forwards its buttons here.
#include "params/ParameterSet.h"

#include <QString>

namespace dalmet {

class ParameterEditorView {
public:
    virtual ~ParameterEditorView() = default;
    // The values the controls hold now.
    virtual ParameterSet currentValues() const = 0;
    // Puts values into the controls. The session holds the loading flag
    // meanwhile, so change handlers do not mark the set modified.
    virtual void showValues(const ParameterSet& values) = 0;
    virtual void setTitle(const QString& title) = 0;
    virtual void setBusy(bool busy) = 0;
    // The red panel over the pages that says the values could not be loaded.
    virtual void showLoadFailure(const QString& text) = 0;
    // Brings the pages a new parameter set starts on to the front (the
    // Configuration page first), as the factory defaults do.
    virtual void showDefaultPages() {}
    // Right before a save takes currentValues(): pages that keep working
    // copies bring them up to date.
    virtual void beforeSave() {}
};

// Which button asked for a save: the Save and Save As buttons always save;
// anything else (the close request, Download) saves only unsaved changes.
enum class SaveSender { None, SaveButton, SaveAsButton, Other };

class ParameterEditorSession {
public:
    // fileName and reloadRequest are the window's own members, which the main
    // window writes: "0" means there is no current file.
    ParameterEditorSession(ParameterEditorView& view, QString& fileName, bool& reloadRequest);

    static const QString kNoFile;          // "0"
    static const QString kDialogTitle;     // "Open KX480 file."
    static const QString kDialogFilter;
    static const QString kDefaultExtension;
    // SAVED/ in the program folder, created when missing.
    static QString savedFolder();

    // The window is shown: reloads only when the reload request is set.
    void FormShow();
    void FileNew();
    void FileOpen();
    // Returns whether the values are on disk afterwards (true also when there
    // was nothing to save); false when the dialog was cancelled or the write failed.
    bool FileSave(SaveSender sender);
    // The close request. Returns whether the window may close: it stays open
    // only when the user asked to save and the save did not happen.
    bool FormCloseQuery();
    // The common change handler.
    void ParameterChanged();
    // Loads path as the current file (Open, and a file received from the indicator).
    void loadFile(const QString& path);

    bool hasCurrentFile() const;
    bool isModified() const { return modified_; }
    void setModified(bool on) { modified_ = on; }
    bool isLoading() const { return loading_; }
    bool isFileOpen() const { return fileOpen_; }
    QString title() const { return title_; }

    // Runs f with the loading flag set, restoring it afterwards.
    template <typename F>
    void whileLoading(F&& f)
    {
        const bool was = loading_;
        loading_ = true;
        try {
            f();
        } catch (...) {
            loading_ = was;
            throw;
        }
        loading_ = was;
    }

private:
    void setTitle(const QString& title);
    void applyDefaults();
    void readCurrentFile();
    bool askSave(const QString& text);

    ParameterEditorView& view_;
    QString& fileName_;
    bool& reloadRequest_;
    bool modified_ = false;
    bool loading_ = true; // until the first show has loaded its values
    bool fileOpen_ = false;
    QString title_;
};

} // namespace dalmet
