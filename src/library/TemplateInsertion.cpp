/*
 * Builds template paths from the library setting and pastes a template's text over the editor's
 * selection, showing an error dialog instead when the file cannot be read.
 */
#include "library/TemplateInsertion.h"

#include "core/FileSettings.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "core/TextEditor.h"
#include "core/TextFile.h"

namespace kelvane {

QString libraryPath(const Settings& settings, const QString& fileName)
{
    return libraryFile(settings, fileName);
}

void insertTemplate(const QString& fileName, const Settings& settings, Dialogs& dialogs, TextEditor& editor)
{
    const QString path = libraryPath(settings, fileName);
    QString text;
    try {
        // readLimits::templateFile caps the size read. An oversize file adds the failure's
        // description to the message, while other failures show only the path.
        text = readTextFile(path, readLimits::templateFile).text;
    } catch (const FileTooLargeError& error) {
        showError(dialogs, QStringLiteral("could not open template ") + path + QLatin1Char('\n') +
                               error.failure().description);
        return;
    } catch (const FailureError&) {
        showError(dialogs, QStringLiteral("could not open template ") + path);
        return;
    }
    // Reached only after a successful read, so a failure leaves the selection untouched.
    editor.replaceSelection(toEditorText(text));
}

} // namespace kelvane
