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
    // Finds the Find dialog's text again, whether the dialog is open, hidden or was never made.
    void findNext();
    void showReplace();

private:
    FindDialog& ensureFindDialog();

    AppContext& m_context;
    // What the Find dialog shows and edits; back to empty when its close box discards it.
    QString m_findText;
    QPointer<FindDialog> m_find;
    QPointer<ReplaceDialog> m_replace;
};

} // namespace kelvane
