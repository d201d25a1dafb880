/*
 * Shows four object databases, one per tab; kinds() ties each tab index to its database file,
 * template file and icon, and m_databases, the tab bar and that table all share one index order.
 * readDatabaseFiles loads all four, resets their section choices and calls loadCurrentObjects,
 * which fills the section box for the current tab; choosing a section refills the object list, and
 * selecting an object shows its text, which Insert or a double-click puts into the main editor.
 * Each database keeps its own last section, so coming back to a tab restores it. Signal blockers
 * keep the code's own refills from running the handlers.
 */
#include "library/ObjectBrowser.h"

#include "core/Messages.h"
#include "core/Settings.h"
#include "core/TextFile.h"
#include "library/TemplateInsertion.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

namespace kelvane {

const std::array<ObjectBrowser::Kind, 4>& ObjectBrowser::kinds()
{
    // Table order is tab order and the index into m_databases; reordering rows moves databases
    // between tabs.
    static const std::array<Kind, 4> table{{
        {QStringLiteral("Materials"), QStringLiteral("mat"), QStringLiteral("material.db"),
         QStringLiteral("material.ctm"), QStringLiteral("material")},
        {QStringLiteral("Connectors"), QStringLiteral("cnc"), QStringLiteral("connect.db"),
         QStringLiteral("connect.ctm"), QStringLiteral("connector")},
        {QStringLiteral("Buoys"), QStringLiteral("buo"), QStringLiteral("buoy.db"),
         QStringLiteral("buoy.ctm"), QStringLiteral("buoy")},
        {QStringLiteral("Anchors"), QStringLiteral("anc"), QStringLiteral("anchor.db"),
         QStringLiteral("anchor.ctm"), QStringLiteral("anchor")},
    }};
    return table;
}

QStringList sortedIgnoringCase(QStringList names)
{
    // stable_sort keeps names equal but for case in their input order: ["b", "B"] stays ["b",
    // "B"].
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

namespace {

QFont objectTextFont()
{
    QFont font(QStringLiteral("6x13"));
    font.setPointSizeF(9.75);
    font.setStyleHint(QFont::TypeWriter);
    // When the requested family does not resolve to a fixed-pitch font, the system fixed font at
    // the same size is used.
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSizeF(9.75);
    }
    return font;
}

} // namespace

ObjectBrowser::ObjectBrowser(const Settings& settings, Dialogs& dialogs, TextEditor& editor,
                             const TextEditorFactory& makeEditor, QWidget* parent)
    : QWidget(parent, Qt::Window), m_settings(settings), m_dialogs(dialogs, this), m_editor(editor)
{
    setObjectName(QStringLiteral("frmObjects"));
    // The close box only hides a plain window (no keepOnClose needed): it keeps its tab and section.
    setWindowTitle(QStringLiteral("Object browser"));

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tstObjects"));
    for (const Kind& kind : kinds()) {
        const int index =
            m_tabs->addTab(QIcon(QStringLiteral(":/icons/toolbar/%1.svg").arg(kind.icon)), kind.caption);
        // The tab keeps its kind's key as data, while everything else finds its kind by tab index.
        m_tabs->setTabData(index, kind.key);
    }

    m_sections = new QComboBox(this);
    m_sections->setObjectName(QStringLiteral("cmbSection"));
    m_sections->setEditable(false);
    m_objects = new QListWidget(this);
    m_objects->setObjectName(QStringLiteral("lstObjects"));
    m_data = makeEditor(this);
    m_data->widget().setObjectName(QStringLiteral("txtData"));
    m_data->setFont(objectTextFont());

    auto* dismiss = new QPushButton(QStringLiteral("&Dismiss"), this);
    dismiss->setObjectName(QStringLiteral("cmdDismiss"));
    auto* insert = new QPushButton(QStringLiteral("&Insert"), this);
    insert->setObjectName(QStringLiteral("cmdInsert"));
    auto* templ = new QPushButton(QStringLiteral("&Template"), this);
    templ->setObjectName(QStringLiteral("cmdTemplate"));

    // The lists sit inside the tab area, below the strip of tabs.
    auto* tabArea = new QFrame(this);
    tabArea->setFrameShape(QFrame::StyledPanel);
    auto* page = new QVBoxLayout(tabArea);
    page->addWidget(m_sections);
    page->addWidget(m_objects, 1);
    page->addWidget(&m_data->widget(), 2);
    // Without scroll buttons and base line, the tab strip sits straight on the framed area below
    // it.
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setDrawBase(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dismiss);
    buttons->addWidget(insert);
    buttons->addWidget(templ);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    // No spacing, so the tabs touch the frame they belong to.
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    layout->addWidget(tabArea, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // At least 420 wide, wider if the tabs and buttons need it.
    resize(qMax(420, sizeHint().width()), 480);

    connect(m_tabs, &QTabBar::currentChanged, this, &ObjectBrowser::loadCurrentObjects);
    connect(m_sections, &QComboBox::currentIndexChanged, this, &ObjectBrowser::sectionChosen);
    // Not currentRowChanged: a click moves the current row before it selects the entry.
    connect(m_objects, &QListWidget::itemSelectionChanged, this, &ObjectBrowser::showSelectedObject);
    connect(m_objects, &QListWidget::itemDoubleClicked, this, &ObjectBrowser::insertSelectedObject);
    connect(insert, &QPushButton::clicked, this, &ObjectBrowser::insertSelectedObject);
    connect(templ, &QPushButton::clicked, this, &ObjectBrowser::insertTabTemplate);
    connect(dismiss, &QPushButton::clicked, this, &QWidget::hide);
}

void ObjectBrowser::readDatabaseFiles()
{
    {
        // Blocked so moving to tab 0 does not refill the lists from the old data before the new
        // files are read.
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(0);
    }
    for (std::size_t i = 0; i < m_databases.size(); ++i) {
        m_databases[i].currentSection = -1;
        const QString path = libraryPath(m_settings, kinds()[i].databaseFile);
        try {
            // Missing or unreadable files already give an empty database here; only a too-large
            // file throws, which leaves that tab empty and goes on with the next.
            m_databases[i].data = readObjectDatabase(path);
        } catch (const FileTooLargeError& error) {
            m_databases[i].data = ObjectDatabase();
            showError(m_dialogs, QStringLiteral("could not read object database ") + path +
                                     QLatin1Char('\n') + error.failure().description);
        }
    }
    m_loaded = true;
    // Forces the refill below even when tab 0 was already the one shown.
    m_lastShownDatabase = -1;
    loadCurrentObjects();
}

void ObjectBrowser::loadCurrentObjects()
{
    if (!m_loaded)
        return;
    // qBound turns a current index of -1 into 0, so current() always has a valid entry.
    m_currentDatabase = qBound(0, m_tabs->currentIndex(), int(m_databases.size()) - 1);
    if (m_currentDatabase == m_lastShownDatabase)
        return;
    m_lastShownDatabase = m_currentDatabase;

    Entry& entry = current();
    const QStringList sorted = sortedIgnoringCase(entry.data.sectionNames());
    {
        const QSignalBlocker blocker(m_sections);
        m_sections->clear();
        m_sections->addItems(sorted);
        // The first showing picks the first name in sorted order and maps it back to file order:
        // sections "Steel", "alloy" sort to "alloy", "Steel", and currentSection becomes 1.
        if (entry.currentSection < 0 && !sorted.isEmpty())
            entry.currentSection = entry.data.findSection(sorted.constFirst());
        if (entry.currentSection >= 0)
            m_sections->setCurrentIndex(sorted.indexOf(entry.data.sections().at(entry.currentSection).name));
    }
    fillObjectList(entry.currentSection);
}

void ObjectBrowser::sectionChosen()
{
    if (!m_loaded)
        return;
    Entry& entry = current();
    // An unknown or empty name gives -1, raised to 0; the size check then stops a database without
    // sections, where 0 is no section either.
    const int chosen = qMax(0, entry.data.findSection(m_sections->currentText()));
    if (chosen == entry.currentSection || chosen >= entry.data.sections().size())
        return;
    entry.currentSection = chosen;
    fillObjectList(chosen);
}

void ObjectBrowser::fillObjectList(int section)
{
    {
        const QSignalBlocker blocker(m_objects);
        m_objects->clear();
        m_objects->addItems(sortedIgnoringCase(current().data.objectNames(section)));
        // No current row, so the data text and selectedObject start from nothing chosen.
        m_objects->setCurrentRow(-1);
    }
    m_data->setText(QString());
}

int ObjectBrowser::selectedObject() const
{
    const Entry& entry = m_databases.at(m_currentDatabase);
    const QListWidgetItem* item = m_objects->currentItem();
    // A current row that is not selected counts as no choice and looks up an empty name, which
    // finds only an object named with nothing.
    const bool selected = item && item->isSelected();
    return entry.data.findObject(entry.currentSection, selected ? item->text() : QString());
}

void ObjectBrowser::showSelectedObject()
{
    const int found = selectedObject();
    // With no object found the text shown before stays.
    if (found >= 0)
        m_data->setText(toEditorText(current().data.objectText(found)));
}

void ObjectBrowser::insertSelectedObject()
{
    const int found = selectedObject();
    if (found >= 0)
        m_editor.replaceSelection(toEditorText(current().data.objectText(found)));
}

void ObjectBrowser::insertTabTemplate()
{
    // The template of the tab now shown, by the same index as its database.
    insertTemplate(kinds()[std::size_t(m_currentDatabase)].templateFile, m_settings, m_dialogs, m_editor);
}

} // namespace kelvane
