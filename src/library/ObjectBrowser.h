#pragma once

#include "core/TextEditor.h"
#include "core/WindowDialogs.h"
#include "library/ObjectDatabase.h"

#include <QWidget>
#include <array>

class QComboBox;
class QListWidget;
class QTabBar;

namespace kelvane {

class Dialogs;
class Settings;

// frmObjects: the four object databases on tabs, a section list, the sorted objects of the chosen
// section and the chosen object's text. The databases are read once per run; the window only hides.
class ObjectBrowser : public QWidget
{
    Q_OBJECT

public:
    // What each tab holds.
    struct Kind
    {
        QString caption;
        QString key;
        QString databaseFile;
        QString templateFile;
        QString icon;
    };
    static const std::array<Kind, 4>& kinds();

    // makeEditor makes the text that shows the chosen object.
    ObjectBrowser(const Settings& settings, Dialogs& dialogs, TextEditor& editor,
                  const TextEditorFactory& makeEditor, QWidget* parent = nullptr);

    // Reads the four databases from the library directory and fills the lists for the first tab.
    void readDatabaseFiles();
    // Fills the lists for the selected tab, unless they already show it.
    void loadCurrentObjects();

    // Tab index of the database the lists show (0 to 3).
    const ObjectDatabase& database(int index) const { return m_databases.at(index).data; }
    // The section last shown for a database, -1 before its first showing.
    int currentSection(int index) const { return m_databases.at(index).currentSection; }

    void insertSelectedObject();
    void insertTabTemplate();

private:
    struct Entry
    {
        ObjectDatabase data;
        int currentSection = -1;
    };

    void sectionChosen();
    void showSelectedObject();
    void fillObjectList(int section);
    int selectedObject() const;
    Entry& current() { return m_databases.at(m_currentDatabase); }

    const Settings& m_settings;
    WindowDialogs m_dialogs;
    TextEditor& m_editor;
    std::array<Entry, 4> m_databases;
    bool m_loaded = false;
    int m_currentDatabase = 0;
    int m_lastShownDatabase = -1;

    QTabBar* m_tabs = nullptr;
    QComboBox* m_sections = nullptr;
    QListWidget* m_objects = nullptr;
    TextEditor* m_data = nullptr;
};

// Sorts names alphabetically without regard to letter case; names equal but for case keep their order.
QStringList sortedIgnoringCase(QStringList names);

} // namespace kelvane
