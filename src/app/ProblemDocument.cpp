#include "app/ProblemDocument.h"

#include "app/RecentFilesMenu.h"
#include "core/Messages.h"
#include "core/RecoveryStore.h"
#include "core/TextEditor.h"

#include <QDateTime>
#include <QLocale>
#include <QWidget>

#include <memory>

namespace kelvane {

namespace {
const QString problemFilter =
    QStringLiteral("All Files (*.*)|*.*|Cable Files (*.cab)|*.cab|Text Files (*.txt)|*.txt");
const QString captionPrefix = QStringLiteral("Kelvane: ");
} // namespace

ProblemDocument::ProblemDocument(Dialogs& dialogs, TextEditor& editor, RecentFilesMenu& recent,
                                 QWidget& window, QObject* parent)
    : QObject(parent), m_dialogs(dialogs), m_editor(editor), m_recent(recent), m_window(window)
{
    // Any change of the text, however made, means the bytes last read or written are no longer its form.
    connect(&m_editor, &TextEditor::contentsChanged, this, [this] {
        m_textChanged = true;
        m_fileBytes = QByteArray();
        // Every change starts the idle wait again, so the recovery file is never written while typing.
        if (m_recovery)
            m_idle.start();
    });
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, &ProblemDocument::keepUnsavedText);
}

ProblemDocument::~ProblemDocument() = default;

void ProblemDocument::enableRecovery(std::unique_ptr<RecoveryStore> store, int idleMilliseconds)
{
    m_recovery = std::move(store);
    m_idle.setInterval(idleMilliseconds);
    // A failed write means crash recovery is off: said once, until a write succeeds again.
    m_recoveryFailureTold = false;
    connect(m_recovery.get(), &RecoveryStore::saved, this, [this] { m_recoveryFailureTold = false; });
    connect(m_recovery.get(), &RecoveryStore::saveFailed, this, [this](const QString& reason) {
        if (m_recoveryFailureTold)
            return;
        m_recoveryFailureTold = true;
        showError(m_dialogs, QStringLiteral("crash recovery is off: could not write the recovery file ") +
                                 m_recovery->fileName() + QLatin1Char('\n') + reason);
    });
}

void ProblemDocument::keepUnsavedText()
{
    m_idle.stop();
    if (!m_recovery || !m_textChanged)
        return;
    m_recovery->save({m_problemFile, m_problemEncoding, QDateTime::currentDateTime(), m_editor.text()});
}

QString ProblemDocument::keepUnsavedTextNow()
{
    m_idle.stop();
    if (!m_recovery || !m_textChanged)
        return QString();
    return m_recovery->saveNow(
        {m_problemFile, m_problemEncoding, QDateTime::currentDateTime(), m_editor.text()});
}

void ProblemDocument::dropUnsavedText()
{
    m_idle.stop();
    if (m_recovery)
        m_recovery->remove();
}

void ProblemDocument::offerRecoveredText()
{
    if (!m_recovery)
        return;
    for (OrphanedRecovery& orphan : m_recovery->claimOrphans()) {
        const RecoveredText& recovered = orphan.content();
        if (!orphan.restorable()) {
            // No text to give back; the file stays unless the user lets it go.
            const Button answer =
                m_dialogs.message({applicationTitle(),
                                   MessageIcon::Exclamation,
                                   QStringLiteral("The recovery file %1 cannot be restored: %2. Remove it?")
                                       .arg(orphan.fileName(), orphan.damage()),
                                   {Button::Yes, Button::No},
                                   Button::No});
            if (answer == Button::Yes)
                orphan.discard();
            continue;
        }
        const QString name =
            recovered.problemFile.isEmpty() ? QStringLiteral("Untitled") : recovered.problemFile;
        const QString ended = QStringLiteral("Kelvane ended without saving changes to %1 (%2).")
                                  .arg(name, QLocale().toString(recovered.time, QLocale::ShortFormat));
        const bool whole = orphan.damage().isEmpty();
        const Button answer = m_dialogs.message(
            {applicationTitle(),
             whole ? MessageIcon::Question : MessageIcon::Exclamation,
             whole
                 ? ended + QStringLiteral(" Restore the unsaved text?")
                 : ended + QStringLiteral(" Its recovery file %1 is damaged: %2. Restore the text it holds?")
                               .arg(orphan.fileName(), orphan.damage()),
             {Button::Yes, Button::No},
             Button::Yes});
        if (answer == Button::Yes) {
            // The old file goes only once the text is kept under this process's name: a crash in between
            // still finds it.
            auto kept = std::make_shared<OrphanedRecovery>(std::move(orphan));
            connect(
                m_recovery.get(), &RecoveryStore::saved, this, [kept] { kept->discard(); },
                Qt::SingleShotConnection);
            restore(kept->content());
            return; // one document at a time: any others wait for a later start
        }
        orphan.discard();
    }
}

void ProblemDocument::restore(const RecoveredText& recovered)
{
    m_editor.setText(recovered.text);
    m_problemEncoding = recovered.encoding;
    m_problemFile = recovered.problemFile;
    if (recovered.problemFile.isEmpty())
        m_window.setWindowTitle(untitledCaption());
    else
        setCaption(recovered.problemFile);
    m_textChanged = true;
    // Kept at once under this process's name, before the old file goes.
    keepUnsavedText();
}

QString ProblemDocument::untitledCaption()
{
    return captionPrefix + QStringLiteral("Untitled");
}

void ProblemDocument::setCaption(const QString& name)
{
    m_window.setWindowTitle(captionPrefix + name);
}

bool ProblemDocument::openTextFile(const QString& name)
{
    QByteArray bytes;
    try {
        bytes = readRegularFile(name, readLimits::problemFile);
    } catch (const FileTooLargeError& error) {
        showError(m_dialogs,
                  QStringLiteral("could not open ") + name + QLatin1Char('\n') + error.failure().description);
        return false;
    } catch (const FailureError&) {
        showError(m_dialogs, QStringLiteral("could not open ") + name);
        return false;
    }
    const TextEncoding encoding = encodingOf(bytes);
    m_editor.setFileText(bytes, encoding);
    m_problemEncoding = encoding;
    m_fileBytes = QByteArray();
    if (keepsBytesInEditor(bytes, encoding)) {
        m_fileBytes = std::move(bytes);
        m_fileBytes.append("\r\n"); // in the room the reader left: no copy of a large file
    }
    m_recent.add(name);
    setCaption(name);
    m_problemFile = name;
    m_textChanged = false;
    dropUnsavedText();
    return true;
}

bool ProblemDocument::saveTextFile()
{
    const QString name = m_problemFile;
    QByteArray bytes;
    try {
        const bool unedited = !m_fileBytes.isNull();
        bytes = unedited ? m_fileBytes : toFileBytes(m_editor.text(), m_problemEncoding);
        writeFileSafely(name, bytes);
    } catch (const FailureError& error) {
        // The system's reason under the message: a full disk is not a wrong name.
        showError(m_dialogs, QStringLiteral("could not save file ") + name + QLatin1Char('\n') +
                                 error.failure().description);
        return false;
    }
    m_fileBytes = bytes;
    m_textChanged = false;
    dropUnsavedText();
    return true;
}

bool ProblemDocument::promptSaveChanges()
{
    if (!m_textChanged)
        return true;
    switch (askYesNoCancel(m_dialogs, QStringLiteral("changes not saved, save now?"))) {
    case Button::Yes:
        // A cancelled or failed save stops the calling command, so no text is lost.
        return fileSave();
    case Button::No:
        return true;
    default:
        return false;
    }
}

void ProblemDocument::fileNew()
{
    if (!promptSaveChanges())
        return;
    m_editor.setText(QString());
    m_fileBytes = QByteArray();
    m_window.setWindowTitle(untitledCaption());
    // The new document has no name, so the next Save asks for one.
    m_problemFile.clear();
    m_problemEncoding = TextEncoding::Utf8;
    m_textChanged = false;
    dropUnsavedText();
}

void ProblemDocument::fileOpen()
{
    if (!promptSaveChanges())
        return;
    const auto name = m_dialogs.openFile({QStringLiteral("Open"), problemFilter, 2, std::nullopt, false});
    if (!name)
        return;
    openTextFile(*name);
}

bool ProblemDocument::fileSave()
{
    if (m_problemFile.isEmpty())
        return fileSaveAs();
    return saveTextFile();
}

bool ProblemDocument::fileSaveAs()
{
    const auto name = m_dialogs.saveFile({QStringLiteral("Save As"), problemFilter, 2, m_problemFile, true});
    if (!name)
        return false;
    m_problemFile = *name;
    const bool saved = saveTextFile();
    setCaption(*name);
    return saved;
}

} // namespace kelvane
