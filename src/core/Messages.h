#pragma once

#include "core/Dialogs.h"

namespace kelvane {

// The application title of message boxes that have none of their own.
inline const QString& applicationTitle()
{
    static const QString title = QStringLiteral("Kelvane");
    return title;
}

// Modal box, exclamation icon, OK only, title "Error".
void showError(Dialogs& dialogs, const QString& text);
// Information icon, OK only, title "Kelvane".
void showInformation(Dialogs& dialogs, const QString& text);
// Question icon, Yes, No and Cancel, No the default, title "Kelvane".
Button askYesNoCancel(Dialogs& dialogs, const QString& text);
// Question icon, Yes and No, title "Kelvane".
Button askYesNo(Dialogs& dialogs, const QString& text);

} // namespace kelvane
