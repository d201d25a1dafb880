/*
 * Builds the problem editor's language from two sources: the keyword entries of the help file, and
 * the object names from each of the browser's databases. The browser must have read its databases
 * before this is called.
 */
#include "app/EditorLanguage.h"

#include "core/Messages.h"
#include "core/ReadLimits.h"
#include "library/KeywordEntries.h"
#include "library/ObjectBrowser.h"
#include "library/ObjectDatabase.h"

namespace kelvane {

ProblemLanguage editorLanguage(const Settings& settings, const ObjectBrowser& browser, Dialogs& dialogs)
{
    QList<ProblemLanguage::Keyword> keywords;
    const QString helpFile = keywordHelpFile(settings);
    QList<KeywordEntry> entries;
    try {
        entries = readKeywordEntries(helpFile);
    } catch (const FileTooLargeError& error) {
        showError(dialogs, QStringLiteral("could not read keyword help file ") + helpFile +
                               QLatin1Char('\n') + error.failure().description);
    }
    for (const KeywordEntry& entry : entries)
        keywords.append({entry.keyword, entry.opensBlock, entry.firstLines.join(QLatin1Char('\n'))});
    QStringList objectNames;
    // Names are appended database by database, in file order, and repeated names are kept.
    for (int database = 0; database < int(ObjectBrowser::kinds().size()); ++database) {
        const ObjectDatabase& objects = browser.database(database);
        for (int i = 0; i < objects.objectCount(); ++i)
            objectNames.append(objects.objectName(i));
    }
    return ProblemLanguage(keywords, objectNames);
}

} // namespace kelvane
