/*
 * Shows seven rows, one for each external program or directory setting in the rows() table, each
 * with a box, a browse button and, for program rows, a label saying where that program is found.
 * The boxes are filled from Settings only on the first show. Apply writes every box back and syncs
 * the store; each found label refreshes whenever its box changes and again after Apply.
 */
#include "solve/SetupDialog.h"

#include "core/CloseBox.h"
#include "core/Dialogs.h"
#include "core/ElidedLabel.h"
#include "core/ErrorReport.h"
#include "core/Failure.h"
#include "core/FileFilter.h"
#include "core/FileSettings.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "run/ProgramRunner.h"
#include "run/TempNames.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvane {

namespace {

// Holds a reference to its setting, so the objects returned by the fileSettings functions must
// outlive the static table.
struct Row
{
    const char* caption;
    const char* box;
    const FileSetting& setting;
};

// Index of the temporary directory row in rows(); it must stay in step with the table order.
constexpr int temporaryRow = 6;

const QList<Row>& rows()
{
    // Built once, on the first call. Its order fixes the row indices that browse, the apply order
    // and temporaryRow rely on.
    static const QList<Row> table{
        {"Cable Engine", "txtEngine", fileSettings::engine()},
        {"Animate Post-Processor", "txtAnimate", fileSettings::animate()},
        {"Quillon Converter", "txtQuillon", fileSettings::quillon()},
        {"Tessary Converter", "txtTessary", fileSettings::tessary()},
        {"C Pre-processor", "txtCpp", fileSettings::cpp()},
        {"Directory for Database Files", "txtLib", fileSettings::libDir()},
        {"Directory for Temporary Files", "txtTemp", fileSettings::tmpDir()},
    };
    return table;
}

} // namespace

SetupDialog::SetupDialog(Settings& settings, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_dialogs(dialogs, this)
{
    setObjectName(QStringLiteral("frmFiles"));
    keepOnClose(*this);
    setWindowTitle(QStringLiteral("Setup "));
    setModal(false);

    auto* frame = new QGroupBox(QStringLiteral("File and directories"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame);
    // rowCount (7) must match the seven table entries, since rows().at is indexed by it.
    for (int i = 0; i < rowCount; ++i) {
        const Row& row = rows().at(i);
        auto* label = new QLabel(QLatin1String(row.caption), frame);
        auto* box = new QLineEdit(frame);
        box->setObjectName(QLatin1String(row.box));
        // Named by its caption: a box in a group box is otherwise read by the group's title.
        box->setAccessibleName(label->text());
        label->setBuddy(box);
        auto* browseButton = new QPushButton(QStringLiteral("..."), frame);
        // Buttons are numbered from 1: row 0 gets cmdBrowse1, row 6 gets cmdBrowse7.
        browseButton->setObjectName(QStringLiteral("cmdBrowse%1").arg(i + 1));
        browseButton->setAutoDefault(false);
        // Three times the width of the "..." text, fixed so the box takes the spare width.
        browseButton->setFixedWidth(browseButton->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 3);
        connect(browseButton, &QPushButton::clicked, this, [this, i] { browse(i); });
        auto* captionRow = new QHBoxLayout;
        captionRow->addWidget(label);
        // Each row takes two grid rows: the caption on grid row 2i across both columns, the box
        // and button on 2i+1; row 3, for example, uses grid rows 6 and 7.
        grid->addLayout(captionRow, 2 * i, 0, 1, 2);
        grid->addWidget(box, 2 * i + 1, 0);
        grid->addWidget(browseButton, 2 * i + 1, 1);
        m_boxes << box;
        if (row.setting.program) {
            // Whether the program is found, and where, as the commands will look for it.
            auto* found = new ElidedLabel(frame);
            // Named after the box without its three-letter prefix: txtEngine gives lblEngineFound.
            found->setObjectName(QStringLiteral("lbl%1Found").arg(QLatin1String(row.box).mid(3)));
            found->setTextInteractionFlags(Qt::TextSelectableByMouse);
            found->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            captionRow->addWidget(found, 1);
            m_found << found;
            connect(box, &QLineEdit::textChanged, found, [this, i] { showFound(i); });
        } else {
            // A null entry keeps m_found indexed like m_boxes; showFound and foundText both test
            // for it.
            m_found << nullptr;
        }
    }
    grid->setColumnStretch(0, 1);
    // An empty temporary folder means the system's: the box says which, and stays empty.
    m_boxes.at(temporaryRow)->setPlaceholderText(TempNames::defaultDirectory());

    auto* applyButton = new QPushButton(QStringLiteral("&Apply"), this);
    applyButton->setObjectName(QStringLiteral("cmdApply"));
    applyButton->setAutoDefault(false);
    auto* dismiss = new QPushButton(QStringLiteral("&Dismiss"), this);
    dismiss->setObjectName(QStringLiteral("cmdDismiss"));
    dismiss->setDefault(true);
    connect(applyButton, &QPushButton::clicked, this, &SetupDialog::apply);
    connect(dismiss, &QPushButton::clicked, this, &QWidget::hide);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(applyButton);
    buttons->addWidget(dismiss);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // Fixed starting width of 440 with the height the layout asks for.
    resize(440, sizeHint().height());
}

void SetupDialog::fill()
{
    // Set first, so a direct call to fill also keeps later shows from refilling the boxes.
    m_filled = true;
    for (int i = 0; i < rowCount; ++i)
        m_boxes.at(i)->setText(m_settings.file(rows().at(i).setting.key, rows().at(i).setting.setupDefault));
}

QString SetupDialog::foundText(int index) const
{
    const ElidedLabel* found = m_found.at(index);
    return found ? found->fullText() : QString();
}

void SetupDialog::apply()
{
    // The order in which the keys are written.
    static const int order[] = {0, 1, 2, 3, 4, 6, 5};
    for (const int i : order)
        m_settings.write(Settings::files, rows().at(i).setting.key, m_boxes.at(i)->text());
    // The labels are refreshed after the write: with the key now stored, showFound no longer
    // treats a default value as absent.
    m_settings.sync();
    for (int i = 0; i < rowCount; ++i)
        showFound(i);
}

void SetupDialog::showFound(int index)
{
    ElidedLabel* found = m_found.at(index);
    if (!found)
        return;
    const FileSetting& setting = rows().at(index).setting;
    const QString text = m_boxes.at(index)->text();
    // The default shown for an absent key is looked for where the commands look for it then.
    const bool absentDefault =
        text == setting.setupDefault && !m_settings.contains(Settings::files, setting.key);
    found->setFullText(
        programLookupText(absentDefault ? locateProgram(m_settings, setting) : findProgram(text)));
}

void SetupDialog::browse(int index)
{
    try {
        FileDialogSpec spec;
        spec.title = QStringLiteral("Browse application files");
        const ProgramFilter programs = programFilter();
        spec.filter = programs.filter;
        spec.filterIndex = programs.index;
        // Cancelling the dialog leaves the box unchanged.
        if (const auto chosen = m_dialogs.openFile(spec))
            m_boxes.at(index)->setText(*chosen);
    } catch (const FailureError& error) {
        // A failure while browsing becomes an error dialog, so the dialog stays open.
        showError(m_dialogs, report::dialogForm(QStringLiteral("error occurred in setup browse procedure"),
                                                error.failure()));
    }
}

void SetupDialog::reject()
{
    // Escape hides the dialog as Dismiss does; typed text survives because fill runs only on the
    // first show.
    hide();
}

void SetupDialog::showEvent(QShowEvent* event)
{
    // Later shows keep what was typed and not applied.
    if (!m_filled)
        fill();
    // The boxes are filled before the base class shows the dialog.
    QDialog::showEvent(event);
}

} // namespace kelvane
