/*
 * Wraps Dialogs::message in four fixed box shapes, so a command picks a kind of box rather than
 * building its title, icon and buttons each time.
 */
#include "core/Messages.h"

namespace kelvane {

void showError(Dialogs& dialogs, const QString& text)
{
    dialogs.message({QStringLiteral("Error"), MessageIcon::Exclamation, text, {Button::Ok}, Button::Ok});
}

void showInformation(Dialogs& dialogs, const QString& text)
{
    dialogs.message({applicationTitle(), MessageIcon::Information, text, {Button::Ok}, Button::Ok});
}

Button askYesNoCancel(Dialogs& dialogs, const QString& text)
{
    // No is the default here, while askYesNo makes Yes the default.
    return dialogs.message({applicationTitle(),
                            MessageIcon::Question,
                            text,
                            {Button::Yes, Button::No, Button::Cancel},
                            Button::No});
}

Button askYesNo(Dialogs& dialogs, const QString& text)
{
    return dialogs.message(
        {applicationTitle(), MessageIcon::Question, text, {Button::Yes, Button::No}, Button::Yes});
}

} // namespace kelvane
