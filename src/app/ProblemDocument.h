#pragma once

#include "core/TextFile.h"

#include <QObject>

class QWidget;

namespace kelvane {

class Dialogs;
class RecentFilesMenu;
class SharedState;
class TextEditor;

// The problem document: the editor's text, its file name and changed flag, the caption, and the File
// menu's New, Open, Save and Save As.
class ProblemDocument : public QObject
{
    Q_OBJECT

public:
    ProblemDocument(SharedState& state, Dialogs& dialogs, TextEditor& editor, RecentFilesMenu& recent,
                    QWidget& window, QObject* parent = nullptr);

    // Loads a file into the editor and makes it the document; reports "could not open <name>".
    bool openTextFile(const QString& name);
    // Writes the editor's text and one CR LF to the document's file; reports "could not save file <name>" and
    // the system's reason.
    bool saveTextFile();
    // "changes not saved, save now?": true when the caller may go on.
    bool promptSaveChanges();

    void fileNew();
    void fileOpen();
    // Both return whether the text was saved.
    bool fileSave();
    bool fileSaveAs();

    static QString untitledCaption();

private:
    void setCaption(const QString& name);

    SharedState& m_state;
    Dialogs& m_dialogs;
    TextEditor& m_editor;
    RecentFilesMenu& m_recent;
    QWidget& m_window;
    // The document's file as last read or written, closing line end included, until the text changes
    // (null otherwise): a save of the unchanged text writes these bytes as they are.
    QByteArray m_fileBytes;
};

} // namespace kelvane
