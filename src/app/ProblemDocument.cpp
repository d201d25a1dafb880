#include "app/ProblemDocument.h"

#include "app/RecentFilesMenu.h"
#include "core/Messages.h"
#include "core/RecoveryStore.h"
#include "core/TextEditor.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <optional>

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
    m_recovery->save(unsavedText());
}

QString ProblemDocument::keepUnsavedTextNow()
{
    m_idle.stop();
    if (!m_recovery || !m_textChanged)
        return QString();
    return m_recovery->saveNow(unsavedText());
}

RecoveredText ProblemDocument::unsavedText() const
{
    // A copy of the editor's bytes, the one thing done here: the writer's thread encodes and writes them.
    // Copied from its two parts, which are not joined (that would move most of the text after an edit).
    const TextParts parts = m_editor.textParts();
    QByteArray bytes(parts[0].size() + parts[1].size(), Qt::Uninitialized);
    std::copy(parts[1].begin(), parts[1].end(), std::copy(parts[0].begin(), parts[0].end(), bytes.data()));
    return {m_problemFile, m_problemEncoding, QDateTime::currentDateTime(), QString(), bytes};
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
    // The recovered text is meant to replace the file as it is now.
    m_disk = FileStamp::of(recovered.problemFile);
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
    // Taken before the read: a write while it reads shows as a change.
    const FileStamp stamp = FileStamp::of(name);
    // Read in blocks straight into the editor: a large file is never held whole beside the editor's copy.
    std::optional<TextFileReader> reader;
    try {
        reader.emplace(name, readLimits::problemFile);
    } catch (const FileTooLargeError& error) {
        showError(m_dialogs,
                  QStringLiteral("could not open ") + name + QLatin1Char('\n') + error.failure().description);
        return false;
    } catch (const FailureError&) {
        showError(m_dialogs, QStringLiteral("could not open ") + name);
        return false;
    }
    try {
        m_editor.setFileText(*reader);
    } catch (const FailureError& error) {
        // Found only once the old text had gone: the window is left with an empty, unnamed document.
        m_window.setWindowTitle(untitledCaption());
        m_problemFile.clear();
        m_problemEncoding = TextEncoding::Utf8;
        m_textChanged = false;
        dropUnsavedText();
        showError(m_dialogs,
                  QStringLiteral("could not open ") + name + QLatin1Char('\n') + error.failure().description);
        return false;
    }
    m_disk = stamp;
    m_problemEncoding = reader->encoding();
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
    if (m_disk.fileName() == name && m_disk.changedOnDisk()) {
        const Button answer = m_dialogs.message(
            {applicationTitle(),
             MessageIcon::Exclamation,
             QStringLiteral("%1 was changed by another program since Kelvane read or saved it. Save anyway "
                            "and replace that version?")
                 .arg(name),
             {Button::Yes, Button::No},
             Button::No});
        if (answer != Button::Yes)
            return false;
    }
    bool widened = false; // a Latin-1 file that now holds characters Latin-1 cannot, written as UTF-8
    try {
        // Straight from the editor's bytes, block by block: the bytes its text converts to, without a copy
        // of the text, as a QString or otherwise.
        // Read in the two parts the editor keeps: joining them would move most of the text after an edit.
        const TextParts text = m_editor.textParts();
        const TextEncoding encoding = m_problemEncoding;
        widened = encoding == TextEncoding::Latin1 && !fitsLatin1(text);
        writeFileSafely(
            name, [text, encoding] { return fileBytesSize(text, encoding); },
            [text, encoding](const std::function<void(const char*, qint64)>& write) {
                forEachFileBlock(text, encoding, write);
            });
    } catch (const FailureError& error) {
        // The system's reason under the message: a full disk is not a wrong name.
        showError(m_dialogs, QStringLiteral("could not save file ") + name + QLatin1Char('\n') +
                                 error.failure().description);
        return false;
    }
    m_disk = FileStamp::of(name);
    m_textChanged = false;
    dropUnsavedText();
    if (widened) {
        // Said once: from now on the file is UTF-8.
        m_problemEncoding = TextEncoding::Utf8;
        showInformation(m_dialogs, QStringLiteral("%1 now holds characters that the Latin-1 encoding it was "
                                                  "read in cannot hold, so it was saved as UTF-8.")
                                       .arg(name));
    }
    return true;
}

void ProblemDocument::checkDiskChange()
{
    // Not while a box is open (this one, or a command's).
    if (m_checkingDisk || QApplication::activeModalWidget() || !m_disk.changedOnDisk())
        return;
    m_checkingDisk = true;
    const QString name = m_disk.fileName();
    m_disk = FileStamp::of(name); // asked once for this change
    const bool changed = m_textChanged;
    const Button answer = m_dialogs.message(
        {applicationTitle(),
         MessageIcon::Question,
         changed ? QStringLiteral("%1 was changed by another program. Read it again and discard the changes "
                                  "made here?")
                       .arg(name)
                 : QStringLiteral("%1 was changed by another program. Read it again?").arg(name),
         {Button::Yes, Button::No},
         changed ? Button::No : Button::Yes});
    m_checkingDisk = false;
    if (answer == Button::Yes && m_problemFile == name) {
        openTextFile(name);
        return;
    }
    // The text kept differs from the file now: it is not saved.
    m_textChanged = true;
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
    m_disk = FileStamp();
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
