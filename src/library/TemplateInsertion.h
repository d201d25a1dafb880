#pragma once

#include <QString>

namespace kelvane {

class Dialogs;
class Settings;
class TextEditor;

// "LibDir" followed directly by the file name: the setting is a plain prefix, so a directory needs its
// trailing separator. Read afresh at every use.
QString libraryPath(const Settings& settings, const QString& fileName);

// Puts the template file's text in place of the editor's selection. A file that cannot be read shows
// "could not open template " and the path, and leaves the editor as it was. The focus stays where it is.
void insertTemplate(const QString& fileName, const Settings& settings, Dialogs& dialogs, TextEditor& editor);

} // namespace kelvane
