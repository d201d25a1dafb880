/*
 * Edits a SolveChoices value, either one passed in or the dialog's own, through a non-modal
 * window. The constructor builds the controls, shows the current choices and sets which controls
 * are enabled; only then does it connect every control's change signal, so each later edit
 * rewrites the whole choices value from readControls. An event filter limits the two time-step
 * fields to digits and points, and focusing the load file field selects the load mode. Solve only
 * emits solveRequested, while Dismiss, Escape and the close box hide the dialog.
 */
#include "solve/SolutionControlDialog.h"

#include "core/CloseBox.h"
#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/Failure.h"
#include "core/Messages.h"
#include "core/Named.h"
#include "core/NumberListBox.h"
#include "solve/ResultFiles.h"
#include "solve/SolveOptions.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kelvane {

namespace {

// A typed character, as opposed to a control key (Tab, Enter, Backspace, Ctrl+...), which passes.
bool isTypedCharacter(const QKeyEvent& key)
{
    // Codes below 0x20 and 0x7f are control characters, so keys like these pass through
    // unfiltered; so does a key with no text or with more than one character.
    const QString text = key.text();
    return text.size() == 1 && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7f;
}

bool isDigit(QChar c)
{
    // Only ASCII 0 to 9; digits from other scripts count as not allowed.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

// Edits the dialog's own m_ownChoices instead of a caller's.
SolutionControlDialog::SolutionControlDialog(Dialogs& dialogs, QWidget* parent)
    : SolutionControlDialog(dialogs, m_ownChoices, parent)
{
}

SolutionControlDialog::SolutionControlDialog(Dialogs& dialogs, SolveChoices& choices, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs, this), m_choices(choices)
{
    setObjectName(QStringLiteral("frmControl"));
    keepOnClose(*this);
    setWindowTitle(QStringLiteral("Solution Control"));
    setModal(false);
    buildControls();
    // The controls are filled before the change signals are connected, so setting them one by one
    // does not write half-filled values back into m_choices.
    showChoices();
    // Must follow showChoices, since it reads which mode button is checked.
    updateEnabling();
    // Every change of a control reaches the choices at once.
    const auto update = [this] { m_choices = readControls(); };
    for (QCheckBox* box : findChildren<QCheckBox*>())
        connect(box, &QCheckBox::toggled, this, update);
    for (QRadioButton* option : findChildren<QRadioButton*>())
        connect(option, &QRadioButton::toggled, this, update);
    for (QLineEdit* field : {m_loadFile, m_sample, m_snap})
        connect(field, &QLineEdit::textChanged, this, update);
    // The node list is watched through its model, so rows added by the field, removed, cleared or
    // reset all update the choices.
    QAbstractItemModel* nodes = m_nodes->list().model();
    connect(nodes, &QAbstractItemModel::rowsInserted, this, update);
    connect(nodes, &QAbstractItemModel::rowsRemoved, this, update);
    connect(nodes, &QAbstractItemModel::modelReset, this, update);
}

void SolutionControlDialog::showChoices()
{
    // Reads from a copy: once the signals are connected, each setter below rewrites m_choices from
    // the partly filled controls, so later fields must still come from the values as they were on
    // entry.
    const SolveChoices c = m_choices;
    m_2D->setChecked(!c.threeD);
    m_3D->setChecked(c.threeD);
    m_autoSolve->setChecked(c.autoSolve);
    m_static->setChecked(c.mode == SolveMode::Static);
    m_dynamic->setChecked(c.mode == SolveMode::Dynamic);
    m_load->setChecked(c.mode == SolveMode::Load);
    m_loadFile->setText(c.loadFile);
    m_motion->setChecked(c.motion);
    m_velocity->setChecked(c.velocity);
    m_force->setChecked(c.force);
    m_moment->setChecked(c.moment);
    m_euler->setChecked(c.euler);
    m_sample->setText(c.sample);
    m_snap->setText(c.snap);
    // Replaces the whole list, so no nodes from earlier choices remain.
    m_nodes->list().clear();
    m_nodes->list().addItems(c.nodes);
    m_first->setChecked(c.first);
    m_last->setChecked(c.last);
    m_connectors->setChecked(c.connectors);
    m_terminals->setChecked(c.terminals);
    m_cpp->setChecked(c.cpp);
    // Set from the choices even though the box is disabled.
    m_runtimePanel->setChecked(c.runtimePanel);
}

SolutionControlDialog::~SolutionControlDialog()
{
    // The node list empties itself as it goes: that is no change of the choices.
    disconnect(m_nodes->list().model(), nullptr, this, nullptr);
}

// Frame4, "Solution Algorithm": 2D or 3D, AutoSolve, and what is solved.
QGroupBox* SolutionControlDialog::buildAlgorithmBox()
{
    auto* algorithm = named(new QGroupBox(QStringLiteral("Solution Algorithm"), this), "Frame4");
    m_2D = named(new QRadioButton(QStringLiteral("&2D solution algorithm"), algorithm), "opt2D");
    m_3D = named(new QRadioButton(QStringLiteral("&3D solution algorithm"), algorithm), "opt3D");
    m_autoSolve =
        named(new QCheckBox(QStringLiteral("Use AutoSolve for static solutions"), algorithm), "chkAutoSolve");
    auto* picture = named(new QWidget(algorithm), "Picture1");
    m_static =
        named(new QRadioButton(QStringLiteral("Only solve the &static problem"), picture), "optStatic");
    m_dynamic =
        named(new QRadioButton(QStringLiteral("Solve static and d&ynamic problems"), picture), "optDynamic");
    m_load =
        named(new QRadioButton(QStringLiteral("Solve dynamics &with static solution from file:"), picture),
              "optLoad");
    m_loadFile = named(new QLineEdit(picture), "txtLoad");
    m_browse = named(new QPushButton(QStringLiteral("&Browse"), picture), "cmdBrowse");
    m_browse->setAutoDefault(false);
    // Two separate groups, each exclusive on its own: choosing a mode does not uncheck 2D or 3D.
    auto* algorithmGroup = new QButtonGroup(algorithm);
    algorithmGroup->addButton(m_2D);
    algorithmGroup->addButton(m_3D);
    auto* modeGroup = new QButtonGroup(picture);
    modeGroup->addButton(m_static);
    modeGroup->addButton(m_dynamic);
    modeGroup->addButton(m_load);

    auto* pictureLayout = new QGridLayout(picture);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    // The three mode buttons span both columns; the file field and its Browse button share row 3.
    pictureLayout->addWidget(m_static, 0, 0, 1, 2);
    pictureLayout->addWidget(m_dynamic, 1, 0, 1, 2);
    pictureLayout->addWidget(m_load, 2, 0, 1, 2);
    pictureLayout->addWidget(m_loadFile, 3, 0);
    pictureLayout->addWidget(m_browse, 3, 1);
    auto* algorithmLayout = new QVBoxLayout(algorithm);
    algorithmLayout->addWidget(m_2D);
    algorithmLayout->addWidget(m_3D);
    algorithmLayout->addWidget(m_autoSolve);
    algorithmLayout->addWidget(picture);
    return algorithm;
}

// Frame3, "Output Variables".
QGroupBox* SolutionControlDialog::buildVariablesBox()
{
    auto* variables = named(new QGroupBox(QStringLiteral("Output Variables"), this), "Frame3");
    m_motion = named(new QCheckBox(QStringLiteral("&positions"), variables), "chkMotion");
    m_velocity = named(new QCheckBox(QStringLiteral("&velocities"), variables), "chkVelocity");
    m_force = named(new QCheckBox(QStringLiteral("&forces"), variables), "chkForce");
    m_moment = named(new QCheckBox(QStringLiteral("bending &moments"), variables), "chkMoment");
    m_euler =
        named(new QCheckBox(QStringLiteral("&Euler angle (2D)/parameters (3D)"), variables), "chkEuler");
    auto* variablesLayout = new QGridLayout(variables);
    variablesLayout->addWidget(m_motion, 0, 0);
    variablesLayout->addWidget(m_velocity, 0, 1);
    variablesLayout->addWidget(m_force, 1, 0);
    variablesLayout->addWidget(m_moment, 1, 1);
    // The Euler box spans both columns, under the other four.
    variablesLayout->addWidget(m_euler, 2, 0, 1, 2);
    return variables;
}

// fraDynamic, "Dynamic Results": time steps and output nodes.
QGroupBox* SolutionControlDialog::buildDynamicBox()
{
    m_dynamicFrame = named(new QGroupBox(QStringLiteral("Dynamic Results"), this), "fraDynamic");
    m_sample = named(new QLineEdit(m_dynamicFrame), "txtSample");
    auto* sampleLabel = named(new QLabel(QStringLiteral("&Time series time step"), m_dynamicFrame), "Label4");
    sampleLabel->setBuddy(m_sample);
    m_snap = named(new QLineEdit(m_dynamicFrame), "txtSnap");
    auto* snapLabel = named(new QLabel(QStringLiteral("Snaps&hot time step"), m_dynamicFrame), "Label5");
    snapLabel->setBuddy(m_snap);
    // lstNodes: a simple combo box, an edit field with its list always shown below it.
    m_nodes = named(new NumberListBox(m_dynamicFrame), "lstNodes");
    m_nodes->field().setObjectName(QStringLiteral("lstNodesEdit"));
    m_nodes->list().setObjectName(QStringLiteral("lstNodesList"));
    // The list is reached only by clicking, while the box itself takes Tab and click focus.
    m_nodes->list().setFocusPolicy(Qt::ClickFocus);
    m_nodes->setFocusPolicy(Qt::StrongFocus);
    auto* nodesLabel = named(new QLabel(QStringLiteral("Output &nodes"), m_dynamicFrame), "Label1");
    nodesLabel->setBuddy(m_nodes);
    m_add = named(new QPushButton(QStringLiteral("&Add"), m_dynamicFrame), "cmdAdd");
    m_remove = named(new QPushButton(QStringLiteral("&Remove"), m_dynamicFrame), "cmdRemove");
    m_clear = named(new QPushButton(QStringLiteral("&Clear"), m_dynamicFrame), "cmdClear");
    for (QPushButton* button : {m_add, m_remove, m_clear}) {
        button->setFocusPolicy(Qt::ClickFocus); // not tab stops
        button->setAutoDefault(false);
    }
    m_first = named(new QCheckBox(QStringLiteral("First"), m_dynamicFrame), "chkFirst");
    m_last = named(new QCheckBox(QStringLiteral("Last"), m_dynamicFrame), "chkLast");
    m_connectors = named(new QCheckBox(QStringLiteral("Connectors"), m_dynamicFrame), "chkConnectors");
    m_terminals = named(new QCheckBox(QStringLiteral("Terminals"), m_dynamicFrame), "chkTerminals");

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addWidget(m_clear);
    buttons->addStretch(1);
    auto* dynamicLayout = new QGridLayout(m_dynamicFrame);
    dynamicLayout->addWidget(m_sample, 0, 0);
    dynamicLayout->addWidget(sampleLabel, 0, 1);
    dynamicLayout->addWidget(m_snap, 1, 0);
    dynamicLayout->addWidget(snapLabel, 1, 1);
    // Fields sit on the left with their labels to their right; the nodes label spans both columns
    // above the list and its buttons.
    dynamicLayout->addWidget(nodesLabel, 2, 0, 1, 2);
    dynamicLayout->addWidget(m_nodes, 3, 0);
    dynamicLayout->addLayout(buttons, 3, 1);
    dynamicLayout->addWidget(m_first, 4, 0);
    dynamicLayout->addWidget(m_connectors, 4, 1);
    dynamicLayout->addWidget(m_last, 5, 0);
    dynamicLayout->addWidget(m_terminals, 5, 1);
    return m_dynamicFrame;
}

// Frame1, "Processing Options".
QGroupBox* SolutionControlDialog::buildProcessingBox()
{
    auto* processing = named(new QGroupBox(QStringLiteral("Processing Options"), this), "Frame1");
    m_cpp = named(new QCheckBox(QStringLiteral("C Pre-pr&ocessor"), processing), "chkCpp");
    m_runtimePanel = named(new QCheckBox(QStringLiteral("R&un-time control panel"), processing), "chkX");
    // Starts checked and disabled; showChoices then sets the check from the choices.
    m_runtimePanel->setChecked(true);
    m_runtimePanel->setEnabled(false);
    auto* processingLayout = new QVBoxLayout(processing);
    processingLayout->addWidget(m_cpp);
    processingLayout->addWidget(m_runtimePanel);
    return processing;
}

void SolutionControlDialog::buildControls()
{
    QGroupBox* algorithm = buildAlgorithmBox();
    QGroupBox* variables = buildVariablesBox();
    buildDynamicBox();
    QGroupBox* processing = buildProcessingBox();

    // Buttons under the left column.
    m_dismiss = named(new QPushButton(QStringLiteral("&Dismiss"), this), "cmdDismiss");
    // A button takes one access key: Alt+L, since Alt+S belongs to "Only solve the &static problem".
    m_solve = named(new QPushButton(QStringLiteral("So&lve"), this), "cmdSolve");
    m_dismiss->setDefault(true);
    m_solve->setAutoDefault(false);
    m_browse->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_dismiss);
    bottom->addWidget(m_solve);
    bottom->addStretch(1);

    // Left column: algorithm, variables and the two buttons; the right column holds the dynamic
    // and processing boxes.
    auto* left = new QVBoxLayout;
    left->addWidget(algorithm);
    left->addWidget(variables);
    left->addLayout(bottom);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(m_dynamicFrame);
    right->addWidget(processing);
    right->addStretch(1);
    auto* columns = new QHBoxLayout(this);
    columns->addLayout(left);
    columns->addLayout(right);

    // Chained pair by pair in list order. The node box comes between the two time-step fields,
    // although it is laid out below both.
    const QList<QWidget*> order{m_2D,           m_3D,      m_autoSolve, m_static,     m_dynamic,   m_load,
                                m_loadFile,     m_browse,  m_motion,    m_velocity,   m_force,     m_moment,
                                m_euler,        m_sample,  m_nodes,     m_snap,       m_add,       m_remove,
                                m_clear,        m_first,   m_last,      m_connectors, m_terminals, m_cpp,
                                m_runtimePanel, m_dismiss, m_solve};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    // Connected to clicked, which user action emits but setChecked does not, so code that checks a
    // mode button calls updateEnabling itself.
    connect(m_static, &QRadioButton::clicked, this, &SolutionControlDialog::updateEnabling);
    connect(m_dynamic, &QRadioButton::clicked, this, &SolutionControlDialog::updateEnabling);
    connect(m_load, &QRadioButton::clicked, this, &SolutionControlDialog::updateEnabling);
    connect(m_browse, &QPushButton::clicked, this, &SolutionControlDialog::browse);
    connect(m_add, &QPushButton::clicked, this, &SolutionControlDialog::addNode);
    // Remove and Clear go straight to the box's own slots; the model signals carry the change into
    // the choices.
    connect(m_remove, &QPushButton::clicked, m_nodes, &NumberListBox::removeSelected);
    connect(m_clear, &QPushButton::clicked, m_nodes, &NumberListBox::clear);
    // Enter in the node field adds the node instead of closing the dialog.
    connect(m_nodes, &NumberListBox::focusChanged, this,
            [this](bool inside) { m_dismiss->setDefault(!inside); });
    connect(m_dismiss, &QPushButton::clicked, this, &QWidget::hide);
    // The dialog does not solve; whoever listens to solveRequested does.
    connect(m_solve, &QPushButton::clicked, this, &SolutionControlDialog::solveRequested);

    // The two time-step fields are watched for keys, the load file field for focus.
    for (QObject* watched : {m_sample, m_snap, m_loadFile})
        watched->installEventFilter(this);
}

void SolutionControlDialog::updateEnabling()
{
    // Static mode disables the whole dynamic box; the file field and Browse are enabled only in
    // load mode, so Dynamic leaves them disabled.
    m_dynamicFrame->setEnabled(!m_static->isChecked());
    m_loadFile->setEnabled(m_load->isChecked());
    m_browse->setEnabled(m_load->isChecked());
}

bool SolutionControlDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched == m_loadFile) {
        // setChecked emits no clicked, so the enabling is updated here by hand.
        m_load->setChecked(true);
        updateEnabling();
    } else if (event->type() == QEvent::KeyPress && watched != m_loadFile) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Control keys return false and reach the field unchanged.
        if (!isTypedCharacter(key))
            return false;
        const QChar c = key.text().at(0);
        // Typing "0.25" passes key by key; "-" or "e" is refused.
        const bool allowed = isDigit(c) || c == QLatin1Char('.');
        if (!allowed) {
            QApplication::beep();
            // Returning true consumes the key, so the field never sees it.
            return true;
        }
    }
    // Events not handled above go to the base class.
    return QDialog::eventFilter(watched, event);
}

void SolutionControlDialog::addNode()
{
    // The box reads its own field; the list's model signals then update the choices.
    m_nodes->addFromField();
}

void SolutionControlDialog::browse()
{
    try {
        FileDialogSpec spec;
        spec.title = QStringLiteral("Load static solution from file");
        spec.filter = ResultFiles::resultFilter();
        // Same result-file filter and filter index as the File menu's result dialogs.
        spec.filterIndex = 2;
        // A cancelled dialog leaves the field unchanged; a chosen file updates the choices through
        // textChanged.
        if (const auto chosen = m_dialogs.openFile(spec))
            m_loadFile->setText(*chosen);
    } catch (const FailureError& error) {
        // A failure becomes an error dialog, so the dialog stays open.
        showError(m_dialogs, report::dialogForm(QStringLiteral("error occurred in main menu procedures"),
                                                error.failure()));
    }
}

void SolutionControlDialog::disableRuntimeControlPanel()
{
    // Unchecked before it is disabled; the toggled signal writes runtimePanel false into the
    // choices.
    m_runtimePanel->setChecked(false);
    m_runtimePanel->setEnabled(false);
}

void SolutionControlDialog::reject()
{
    // Escape and the close box hide the dialog instead of rejecting it; the choices already hold
    // every edit.
    hide();
}

SolveChoices SolutionControlDialog::readControls() const
{
    SolveChoices c;
    c.threeD = m_3D->isChecked();
    c.autoSolve = m_autoSolve->isChecked();
    // Load wins over Dynamic; with neither checked the mode is Static.
    c.mode = m_load->isChecked()      ? SolveMode::Load
             : m_dynamic->isChecked() ? SolveMode::Dynamic
                                      : SolveMode::Static;
    c.loadFile = m_loadFile->text();
    c.motion = m_motion->isChecked();
    c.velocity = m_velocity->isChecked();
    c.force = m_force->isChecked();
    c.moment = m_moment->isChecked();
    c.euler = m_euler->isChecked();
    c.sample = m_sample->text();
    c.snap = m_snap->text();
    // Nodes are taken in list order, exactly as they are shown.
    c.nodes = m_nodes->entries();
    c.first = m_first->isChecked();
    c.last = m_last->isChecked();
    c.connectors = m_connectors->isChecked();
    c.terminals = m_terminals->isChecked();
    c.cpp = m_cpp->isChecked();
    c.runtimePanel = m_runtimePanel->isChecked();
    return c;
}

} // namespace kelvane
