/*
 * Tracks the latest solve's result, which sits under a temporary name in SharedState until
 * saveResultCopy moves it to the chosen result file name and marks it saved. The menu's Save, Save
 * As and Load run through menuCommand, which turns a FailureError into an error dialog instead of
 * letting it escape. Loading another result and closing the program both ask first about an
 * unsaved result, then save it, discard it or stop.
 */
#include "solve/ResultFiles.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/Failure.h"
#include "core/FileMove.h"
#include "core/Messages.h"
#include "core/SharedState.h"

#include <QFile>
#include <QFileInfo>

namespace kelvane {

ResultFiles::ResultFiles(SharedState& state, Dialogs& dialogs) : m_state(state), m_dialogs(dialogs) {}

QString ResultFiles::resultFilter()
{
    // Description and pattern alternate, separated by '|'.
    return QStringLiteral("All Files (*.*)|*.*|Cable Results (*.crs)|*.crs");
}

bool ResultFiles::saveResultCopy()
{
    // With no temporary file there is nothing to move, but the result is still marked saved.
    if (!m_state.tempResultFile().isEmpty()) {
        try {
            moveFile(m_state.tempResultFile(), m_state.resultFileName());
        } catch (const FailureError& error) {
            showError(m_dialogs, QStringLiteral("could not save file ") + m_state.resultFileName() +
                                     QLatin1Char('\n') + error.failure().description);
            // The temporary name and the saved flag are left as they were, so the result still
            // counts as unsaved.
            return false;
        }
        // Cleared only after a successful move, so a later save does not try to move the same file
        // again.
        m_state.setTempResultFile(QString());
    }
    m_state.setResultsSaved(true);
    return true;
}

bool ResultFiles::chooseResultName(const QString& title, const QString& preset)
{
    FileDialogSpec spec;
    spec.title = title;
    spec.filter = resultFilter();
    spec.filterIndex = 2;
    spec.fileName = preset;
    spec.overwritePrompt = true;
    const auto chosen = m_dialogs.saveFile(spec);
    if (!chosen)
        return false;
    m_state.setResultFileName(*chosen);
    return true;
}

void ResultFiles::menuCommand(const std::function<void()>& command)
{
    try {
        command();
    } catch (const FailureError& error) {
        showError(m_dialogs, report::dialogForm(QStringLiteral("error occurred in main menu procedures"),
                                                error.failure()));
    }
}

void ResultFiles::saveOrAsk(bool askForName)
{
    // Save and Save As do nothing, not even show a dialog, while there is no temporary result.
    if (m_state.tempResultFile().isEmpty())
        return;
    // Save As always asks; Save asks only while no result name is set. A cancelled dialog leaves
    // the result unsaved.
    if (askForName || m_state.resultFileName().isEmpty()) {
        if (!chooseResultName(QStringLiteral("Save Result As"), m_state.resultFileName()))
            return;
    }
    saveResultCopy();
}

void ResultFiles::saveResults()
{
    menuCommand([this] { saveOrAsk(false); });
}

void ResultFiles::saveResultsAs()
{
    menuCommand([this] { saveOrAsk(true); });
}

void ResultFiles::loadResults()
{
    menuCommand([this] { doLoadResults(); });
}

bool ResultFiles::hasUnsavedResult() const
{
    const QString temp = m_state.tempResultFile();
    return !m_state.resultsSaved() && !temp.isEmpty() && QFileInfo::exists(temp);
}

void ResultFiles::doLoadResults()
{
    // The state says unsaved, but the temporary file is missing or unnamed: the state is reset so
    // the question below is skipped.
    if (!m_state.resultsSaved() && !hasUnsavedResult()) {
        // Nothing to save: the question's Yes would save nothing.
        m_state.setTempResultFile(QString());
        m_state.setResultsSaved(true);
    }
    if (!m_state.resultsSaved()) {
        switch (askYesNoCancel(m_dialogs, QStringLiteral("current results not saved, save now?"))) {
        case Button::Yes:
            // With a name already set the result goes there; no second dialog.
            if (m_state.resultFileName().isEmpty() &&
                !chooseResultName(QStringLiteral("Save Results As"), QString()))
                return;
            if (!saveResultCopy())
                return;
            break;
        case Button::No:
            // No discards the result: its temporary file is removed, ignoring failure, and the
            // state counts as saved.
            removeFileQuietly(m_state.tempResultFile());
            m_state.setTempResultFile(QString());
            m_state.setResultsSaved(true);
            break;
        // Cancel, or any other answer, abandons loading before the open dialog appears.
        default:
            return;
        }
    }
    FileDialogSpec spec;
    spec.title = QStringLiteral("Load Results");
    spec.filter = resultFilter();
    spec.filterIndex = 2;
    const auto chosen = m_dialogs.openFile(spec);
    if (!chosen)
        return;
    // A path that is not an existing regular file clears the result name instead of keeping it.
    if (!QFileInfo(*chosen).isFile()) {
        m_state.setResultFileName(QString());
        showError(m_dialogs, QStringLiteral("file not found"));
        return;
    }
    m_state.setResultFileName(*chosen);
}

bool ResultFiles::promptSaveResults(CloseKind kind)
{
    if (!hasUnsavedResult())
        return true;
    switch (askYesNoCancel(m_dialogs, QStringLiteral("current results not saved, save now?"))) {
    case Button::Yes:
        if (m_state.resultFileName().isEmpty() &&
            !chooseResultName(QStringLiteral("Save Result As"), QString()))
            return false;
        // False when the move fails, which stops the close.
        return saveResultCopy();
    case Button::No: {
        const QString temp = m_state.tempResultFile();
        // A window close ignores a failed delete; otherwise a file that is already gone is fine,
        // but a failed removal throws with the file's error code and text.
        if (kind == CloseKind::WindowClose) {
            removeFileQuietly(temp);
        } else if (!temp.isEmpty() && QFileInfo::exists(temp)) {
            QFile file(temp);
            if (!file.remove())
                throw FailureError(int(file.error()), file.errorString());
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace kelvane
