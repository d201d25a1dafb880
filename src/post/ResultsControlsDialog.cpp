/*
 * Builds the modeless Results Controls dialog: three groups of check boxes, the anchor and buoy
 * number lists, and the Dismiss, Animate and Quillon buttons. Each control is bound by reference
 * to a field of the caller's ResultsControlsValues, so every toggle or list edit writes straight
 * into that struct and there is no apply step. Animate and Quillon only emit signals, and Dismiss
 * hides the dialog so its state is kept. The destructor cuts the list bindings so that tearing
 * down the widgets does not wipe the stored numbers.
 */
#include "post/ResultsControlsDialog.h"

#include "core/NumberListBox.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kelvane {

namespace {

// Each group gets a vertical layout at once, because addCheck adds to group->layout() and would
// dereference null without one.
QGroupBox* addGroup(QGridLayout& grid, const QString& title, int row, int column)
{
    auto* group = new QGroupBox(title);
    new QVBoxLayout(group);
    grid.addWidget(group, row, column);
    return group;
}

QPushButton* addButton(QLayout& layout, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption);
    button->setObjectName(QLatin1String(name));
    // Auto-default is off, so only the button explicitly made the default reacts to Enter.
    button->setAutoDefault(false);
    layout.addWidget(button);
    return button;
}

} // namespace

ResultsControlsDialog::ResultsControlsDialog(ResultsControlsValues& values, QWidget* parent)
    : QDialog(parent), m_values(values)
{
    setObjectName(QStringLiteral("frmAnimate"));
    setWindowTitle(QStringLiteral("Results Controls"));
    setModal(false);

    auto* grid = new QGridLayout;
    QGroupBox* drawing = addGroup(*grid, QStringLiteral("Animation and Drawing Control"), 0, 0);
    m_realtime = addCheck(drawing, "chkRealtime", QStringLiteral("Present the animation in rea&ltime"),
                          m_values.realtime);
    m_thick = addCheck(drawing, "chkThick", QStringLiteral("Use thic&k lines for drawing"), m_values.thick);
    m_reference =
        addCheck(drawing, "chkReference", QStringLiteral("Draw background re&ferences"), m_values.reference);
    m_color =
        addCheck(drawing, "chkColor", QStringLiteral("Draw multi-colored &backgrounds"), m_values.color);

    QGroupBox* transforms = addGroup(*grid, QStringLiteral("Results Transformations"), 0, 1);
    m_global = addCheck(transforms, "chkGlobal", QStringLiteral("Transform results to &global coordinates"),
                        m_values.global);
    m_totals = addCheck(transforms, "chkTotals",
                        QStringLiteral("Plot results as &total (static + dynamic) value"), m_values.totals);
    m_pounds = addCheck(transforms, "chkPounds",
                        QStringLiteral("Apply &Newtons to pounds conversion for forces"), m_values.pounds);
    m_feet = addCheck(transforms, "chkFeet", QStringLiteral("Apply meters to f&eet conversion for lengths"),
                      m_values.feet);

    QGroupBox* threeD = addGroup(*grid, QStringLiteral("3D Drawing"), 1, 0);
    m_threeD = addCheck(threeD, "chkThreeD", QStringLiteral("Present animation in &3D perspective view"),
                        m_values.threeD);
    m_control = addCheck(threeD, "chkControl", QStringLiteral("Enable 3D runtime &perspective control"),
                         m_values.control);
    m_yz = addCheck(threeD, "chkYZ", QStringLiteral("Draw &YZ plane of a 3D problem"), m_values.yz);
    // The stretch keeps the three check boxes packed at the top when the row is taller than they
    // need.
    static_cast<QVBoxLayout*>(threeD->layout())->addStretch();

    grid->addWidget(createListGroup(), 1, 1);

    auto* buttons = new QHBoxLayout;
    m_dismiss = addButton(*buttons, "cmdDismiss", QStringLiteral("&Dismiss"));
    m_animate = addButton(*buttons, "cmdAnimate", QStringLiteral("Ani&mate"));
    m_quillon = addButton(*buttons, "cmdQuillon", QStringLiteral("&Quillon"));
    // Dismiss is the Enter key's button except while a number list has the focus.
    m_dismiss->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(m_dismiss, &QPushButton::clicked, this, &QDialog::hide);
    connect(m_animate, &QPushButton::clicked, this, &ResultsControlsDialog::animateRequested);
    connect(m_quillon, &QPushButton::clicked, this, &ResultsControlsDialog::quillonRequested);
}

QCheckBox* ResultsControlsDialog::addCheck(QWidget* group, const char* name, const QString& caption,
                                           bool& value)
{
    auto* box = new QCheckBox(caption, group);
    box->setObjectName(QLatin1String(name));
    box->setChecked(value);
    // The lambda holds the field by reference, so the values struct must outlive the dialog;
    // changes to the field made elsewhere are not shown in the box.
    connect(box, &QCheckBox::toggled, this, [&value](bool checked) { value = checked; });
    group->layout()->addWidget(box);
    return box;
}

QWidget* ResultsControlsDialog::createListGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Anchor and buoy drawing"));
    m_optAnchors = new QRadioButton(QStringLiteral("Anchors"));
    m_optAnchors->setObjectName(QStringLiteral("optAnchors"));
    // Anchors start selected, which matches the buoy list starting disabled; chooseList keeps this
    // pairing when the choice changes.
    m_optAnchors->setChecked(true);
    m_optBuoys = new QRadioButton(QStringLiteral("Buoys"));
    m_optBuoys->setObjectName(QStringLiteral("optBuoys"));
    m_anchors = new NumberListBox;
    m_anchors->setObjectName(QStringLiteral("lstAnchors"));
    m_buoys = new NumberListBox;
    m_buoys->setObjectName(QStringLiteral("lstBuoys"));
    m_buoys->setEnabled(false);
    followList(*m_anchors, m_values.anchors);
    followList(*m_buoys, m_values.buoys);

    auto* listButtons = new QVBoxLayout;
    QPushButton* add = addButton(*listButtons, "cmdAdd", QStringLiteral("&Add"));
    QPushButton* remove = addButton(*listButtons, "cmdRemove", QStringLiteral("&Remove"));
    QPushButton* clear = addButton(*listButtons, "cmdClear", QStringLiteral("&Clear"));
    listButtons->addStretch();
    for (QPushButton* button : {add, remove, clear})
        button->setFocusPolicy(Qt::ClickFocus); // Tab passes them by

    auto* layout = new QGridLayout(group);
    layout->addWidget(m_optAnchors, 0, 0);
    layout->addWidget(m_optBuoys, 0, 2);
    layout->addWidget(m_anchors, 1, 0);
    layout->addLayout(listButtons, 1, 1);
    layout->addWidget(m_buoys, 1, 2);

    // Connected to the anchors button only: the two radio buttons are exclusive, so each change
    // toggles both and this one signal covers it.
    connect(m_optAnchors, &QRadioButton::toggled, this, &ResultsControlsDialog::chooseList);
    connect(add, &QPushButton::clicked, this, [this] { activeList().addFromField(); });
    connect(remove, &QPushButton::clicked, this, [this] { activeList().removeSelected(); });
    connect(clear, &QPushButton::clicked, this, [this] { activeList().clear(); });
    // While a list has the focus, Enter adds instead of dismissing.
    for (NumberListBox* list : {m_anchors, m_buoys}) {
        // The argument says whether the focus is inside the list, and Dismiss loses its default
        // role for just that time.
        connect(list, &NumberListBox::focusChanged, this,
                [this](bool inside) { m_dismiss->setDefault(!inside); });
    }
    return group;
}

void ResultsControlsDialog::chooseList()
{
    // The radio choice decides both which list is enabled and, through activeList, which list Add,
    // Remove and Clear change.
    const bool anchors = m_optAnchors->isChecked();
    m_anchors->setEnabled(anchors);
    m_buoys->setEnabled(!anchors);
}

ResultsControlsDialog::~ResultsControlsDialog()
{
    // The lists empty themselves as they go: that is no change of the values.
    for (NumberListBox* box : {m_anchors, m_buoys})
        disconnect(box->list().model(), nullptr, this, nullptr);
}

void ResultsControlsDialog::followList(NumberListBox& box, QStringList& entries)
{
    // The list is filled before its model is watched, so loading the stored numbers does not write
    // them back.
    box.list().addItems(entries);
    // Every kind of model change copies the whole list again, keeping the entries in display order
    // whether a row was added, removed or edited, or the list was cleared.
    const auto update = [&box, &entries] { entries = box.entries(); };
    QAbstractItemModel* model = box.list().model();
    connect(model, &QAbstractItemModel::rowsInserted, this, update);
    connect(model, &QAbstractItemModel::rowsRemoved, this, update);
    connect(model, &QAbstractItemModel::modelReset, this, update);
    connect(model, &QAbstractItemModel::dataChanged, this, update);
}

NumberListBox& ResultsControlsDialog::activeList() const
{
    return m_optAnchors->isChecked() ? *m_anchors : *m_buoys;
}

} // namespace kelvane
