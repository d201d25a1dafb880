#pragma once

#include "editor/ProblemLanguage.h"

namespace kelvane {

class Dialogs;
class ObjectBrowser;
class Settings;

// What the problem editor knows of the language: the keywords of the keyword help file in the library
// directory and the names of the objects the browser read from the four databases. A help file over its
// limit is refused with a message, and the editor knows no keywords.
ProblemLanguage editorLanguage(const Settings& settings, const ObjectBrowser& browser, Dialogs& dialogs);

} // namespace kelvane
