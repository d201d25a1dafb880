#pragma once

#include "core/FileStamp.h"
#include "core/OpenProblem.h"
#include "core/TextFile.h"

#include <QObject>
#include <QTimer>

#include <memory>

class QWidget;

namespace kelvane {

class Dialogs;
class RecentFilesMenu;
class RecoveryStore;
struct RecoveredText;
class TextEditor;

// The problem document: the editor's text, its file name, changed flag and encoding, the caption, and the
// File menu's New, Open, Save and Save As.
class ProblemDocument : public QObject, public OpenProblem
{
    Q_OBJECT

public:
    ProblemDocument(Dialogs& dialogs, TextEditor& editor, RecentFilesMenu& recent, QWidget& window,
                    QObject* parent = nullptr);
    ~ProblemDocument() override;

    QString problemFile() const override { return m_problemFile; }
    bool textChanged() const override { return m_textChanged; }
    TextEncoding problemEncoding() const override { return m_problemEncoding; }
    // The name alone, caption untouched: the next Save writes there (a command-line name of no file yet).
    void setProblemFile(const QString& name) { m_problemFile = name; }
    void setTextChanged(bool changed) { m_textChanged = changed; }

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

    // When another program wrote the document's file since it was read or saved here, offers to read it
    // again or to keep the text (marked changed); asks once for each change. Runs as the window comes
    // back to the front.
    void checkDiskChange();

    // Crash recovery: while the text has unsaved changes it is kept in the store's recovery file, written
    // after idleMilliseconds without a change and before each solve; the file goes when the text is saved
    // or discarded. A failed write is reported once, until a write succeeds again. Off until a store is
    // given.
    static constexpr int recoveryIdleMilliseconds = 30000;
    void enableRecovery(std::unique_ptr<RecoveryStore> store,
                        int idleMilliseconds = recoveryIdleMilliseconds);
    RecoveryStore* recovery() const { return m_recovery.get(); }
    // Writes the recovery file now when there are unsaved changes (before a solve).
    void keepUnsavedText();
    // Writes it before returning (the program is about to end); the failure's description, or "".
    QString keepUnsavedTextNow();
    // The text is saved, discarded or the program ends: the recovery file goes.
    void dropUnsavedText();
    // Offers the recovery files of programs that ended without a save (start-up, after the About box).
    void offerRecoveredText();
    // Makes recovered text the document: under its file name, marked changed.
    void restore(const RecoveredText& recovered);

private:
    void setCaption(const QString& name);
    // The text to keep for crash recovery, as the editor holds it.
    RecoveredText unsavedText() const;

    Dialogs& m_dialogs;
    TextEditor& m_editor;
    RecentFilesMenu& m_recent;
    QWidget& m_window;
    QString m_problemFile;
    bool m_textChanged = false;
    TextEncoding m_problemEncoding = TextEncoding::Utf8;
    // The document's file as last read or written here, to tell when something else wrote it.
    FileStamp m_disk;
    bool m_checkingDisk = false;
    std::unique_ptr<RecoveryStore> m_recovery;
    bool m_recoveryFailureTold = false;
    QTimer m_idle;
};

} // namespace kelvane
