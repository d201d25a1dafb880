#pragma once

#include "app/AppContext.h"
#include "search/FindDialog.h"
#include "search/ReplaceDialog.h"

#include <QObject>
#include <QPointer>

namespace kelvane {

// Find, Find Next and Replace of the Edit menu.
class SearchCommands : public QObject
{
    Q_OBJECT

public:
    explicit SearchCommands(AppContext& context, QObject* parent = nullptr);

    void showFind();
    // Presses the Find dialog's Find Next, creating the dialog hidden when there is none.
    void findNext();
    void showReplace();

    FindDialog* findDialog() const { return m_find; }
    ReplaceDialog* replaceDialog() const { return m_replace; }

private:
    FindDialog& ensureFindDialog();

    AppContext& m_context;
    QPointer<FindDialog> m_find;
    QPointer<ReplaceDialog> m_replace;
};

} // namespace kelvane
