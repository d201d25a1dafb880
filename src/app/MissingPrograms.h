#pragma once

#include <QStringList>

namespace kelvane {

class Dialogs;
class Settings;

// The external programs a first start cannot find, as "Cable Engine: cable", in Setup's order; each is
// looked for as the command that runs it will look.
QStringList missingPrograms(const Settings& settings);

// On a first start (no engine set), tells the user once which programs are missing and where to set them;
// a note in the settings store keeps it from being said again. Returns whether it told.
bool tellMissingProgramsOnce(Settings& settings, Dialogs& dialogs);

} // namespace kelvane
