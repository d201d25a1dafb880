#include "app/ProblemDocument.h"

#include "app/RecentFilesMenu.h"
#include "core/Messages.h"
#include "core/SharedState.h"
#include "core/TextEditor.h"

#include <QWidget>

namespace kelvane {

namespace {
const QString problemFilter =
    QStringLiteral("All Files (*.*)|*.*|Cable Files (*.cab)|*.cab|Text Files (*.txt)|*.txt");
const QString captionPrefix = QStringLiteral("Kelvane: ");
} // namespace

ProblemDocument::ProblemDocument(SharedState& state, Dialogs& dialogs, TextEditor& editor,
                                 RecentFilesMenu& recent, QWidget& window, QObject* parent)
    : QObject(parent), m_state(state), m_dialogs(dialogs), m_editor(editor), m_recent(recent),
      m_window(window)
{
    // Any change of the text, however made, means the bytes last read or written are no longer its form.
    connect(&m_editor, &TextEditor::contentsChanged, this, [this] {
        m_state.setTextChanged(true);
        m_fileBytes = QByteArray();
    });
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
    TextFileContent content;
    try {
        content = readTextFile(name);
    } catch (const FailureError&) {
        showError(m_dialogs, QStringLiteral("could not open ") + name);
        return false;
    }
    m_editor.setText(toEditorText(content.text));
    m_state.setProblemEncoding(content.encoding);
    m_fileBytes = keepsBytesInEditor(content.bytes, content.encoding)
                      ? content.bytes + QByteArrayLiteral("\r\n")
                      : QByteArray();
    m_recent.add(name);
    setCaption(name);
    m_state.setProblemFile(name);
    m_state.setTextChanged(false);
    return true;
}

bool ProblemDocument::saveTextFile()
{
    const QString name = m_state.problemFile();
    QByteArray bytes;
    try {
        const bool unedited = !m_fileBytes.isNull();
        bytes = unedited ? m_fileBytes : toFileBytes(m_editor.text(), m_state.problemEncoding());
        writeFileSafely(name, bytes);
    } catch (const FailureError& error) {
        // The system's reason under the message: a full disk is not a wrong name.
        showError(m_dialogs, QStringLiteral("could not save file ") + name + QLatin1Char('\n') +
                                 error.failure().description);
        return false;
    }
    m_fileBytes = bytes;
    m_state.setTextChanged(false);
    return true;
}

bool ProblemDocument::promptSaveChanges()
{
    if (!m_state.textChanged())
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
    m_state.setProblemFile(QString());
    m_state.setProblemEncoding(TextEncoding::Utf8);
    m_state.setTextChanged(false);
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
    if (m_state.problemFile().isEmpty())
        return fileSaveAs();
    return saveTextFile();
}

bool ProblemDocument::fileSaveAs()
{
    const auto name =
        m_dialogs.saveFile({QStringLiteral("Save As"), problemFilter, 2, m_state.problemFile(), true});
    if (!name)
        return false;
    m_state.setProblemFile(*name);
    const bool saved = saveTextFile();
    setCaption(*name);
    return saved;
}

} // namespace kelvane
