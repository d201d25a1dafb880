#include "app/EditorLanguage.h"

#include "library/KeywordEntries.h"
#include "library/ObjectBrowser.h"
#include "library/ObjectDatabase.h"

namespace kelvane {

ProblemLanguage editorLanguage(const Settings& settings, const ObjectBrowser& browser)
{
    QList<ProblemLanguage::Keyword> keywords;
    for (const KeywordEntry& entry : readKeywordEntries(keywordHelpFile(settings)))
        keywords.append({entry.keyword, entry.opensBlock, entry.firstLines.join(QLatin1Char('\n'))});
    QStringList objectNames;
    for (int database = 0; database < int(ObjectBrowser::kinds().size()); ++database) {
        const ObjectDatabase& objects = browser.database(database);
        for (int i = 0; i < objects.objectCount(); ++i)
            objectNames.append(objects.objectName(i));
    }
    return ProblemLanguage(keywords, objectNames);
}

} // namespace kelvane
