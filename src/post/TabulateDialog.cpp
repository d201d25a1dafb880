/*
 * Builds the modeless Tabulate dialog: radio buttons for the table type and the frame, a totals
 * box, a list of choices and the user's ordered list of selected symbols. Add copies the symbol of
 * the chosen entry into the selections, using addSelection's rules on position and duplicates.
 * Switching the frame relabels the frame-dependent choices and empties the selections, since their
 * symbols belong to the other frame. options() reads the controls into TabulationOptions. The
 * Tabulate button only emits tabulateRequested, so the caller decides what a run does.
 */
#include "post/TabulateDialog.h"

#include "core/ListEntries.h"
#include "core/Named.h"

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

QPushButton* button(const char* name, const QString& caption)
{
    auto* b = named(new QPushButton(caption), name);
    // No button but Dismiss takes Enter, so Enter only hides the dialog.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TabulateDialog::TabulateDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTabulate"));
    setWindowTitle(QStringLiteral("Tabulate Results"));
    setModal(false);

    auto* type = new QGroupBox(QStringLiteral("Table Type"));
    m_static = named(new QRadioButton(QStringLiteral("&Static")), "optStatic");
    m_timeSeries = named(new QRadioButton(QStringLiteral("Ti&me Series")), "optTimeSeries");
    m_snapshot = named(new QRadioButton(QStringLiteral("Sna&pshot")), "optSnapshot");
    m_static->setChecked(true);
    auto* typeLayout = new QHBoxLayout(type);
    typeLayout->addWidget(m_static);
    typeLayout->addWidget(m_timeSeries);
    typeLayout->addWidget(m_snapshot);

    auto* variables = new QGroupBox(QStringLiteral("Variable Selection"));
    m_local = named(new QRadioButton(QStringLiteral("&local")), "optLocal");
    m_global = named(new QRadioButton(QStringLiteral("&global")), "optGlobal");
    // Local is checked from the start to match m_localFrame, which starts as true, and the choices
    // built below.
    m_local->setChecked(true);
    m_totals = named(new QCheckBox(QStringLiteral("totals (static+dynamic)")), "chkTotals");
    m_selections = named(new QListWidget, "lstSelections");
    m_choices = named(new QListWidget, "lstChoices");
    // Filled for the local frame; setFrame later swaps only the labels of the frame-dependent
    // rows.
    m_choices->addItems(tabulationChoices(true));
    // The selections list holds short symbols, so eight 'M' widths are enough.
    m_selections->setMaximumWidth(m_selections->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 8);
    QPushButton* remove = button("cmdRemove", QStringLiteral("&Remove"));
    QPushButton* add = button("cmdAdd", QStringLiteral("&Add"));

    auto* frameRow = new QHBoxLayout;
    frameRow->addWidget(m_local);
    frameRow->addWidget(m_global);
    frameRow->addWidget(m_totals);
    frameRow->addStretch();
    auto* lists = new QGridLayout;
    lists->addWidget(m_selections, 0, 0);
    lists->addWidget(m_choices, 0, 1);
    lists->addWidget(remove, 1, 0);
    lists->addWidget(add, 1, 1, Qt::AlignLeft);
    lists->setColumnStretch(1, 1);
    auto* variablesLayout = new QVBoxLayout(variables);
    variablesLayout->addLayout(frameRow);
    variablesLayout->addLayout(lists);

    QPushButton* dismiss = button("cmdDismiss", QStringLiteral("&Dismiss"));
    dismiss->setDefault(true);
    m_tabulate = button("cmdTabulate", QStringLiteral("&Tabulate"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dismiss);
    buttons->addStretch();
    buttons->addWidget(m_tabulate);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(type);
    layout->addWidget(variables);
    layout->addLayout(buttons);

    m_choices->setFocus(); // the user starts by picking variables

    // Only the global button is connected; the two exclusive buttons toggle together, so any
    // change of frame reaches setFrame once.
    connect(m_global, &QRadioButton::toggled, this, [this](bool global) { setFrame(!global); });
    connect(add, &QPushButton::clicked, this, &TabulateDialog::addSelected);
    connect(remove, &QPushButton::clicked, this, &TabulateDialog::removeSelected);
    // A double-click on a choice hides the dialog; it does not add the choice.
    connect(m_choices, &QListWidget::itemDoubleClicked, this, &QDialog::hide);
    connect(dismiss, &QPushButton::clicked, this, &QDialog::hide);
    connect(m_tabulate, &QPushButton::clicked, this, &TabulateDialog::tabulateRequested);
}

void TabulateDialog::setFrame(bool local)
{
    // Returning when nothing changed keeps the selections from being cleared when the frame stays
    // the same.
    if (local == m_localFrame)
        return;
    m_localFrame = local;
    m_selections->clear();
    const QStringList texts = tabulationChoices(local);
    // Rows 4 to 12 are the nine frame-dependent entries of tabulationChoices. Their text is
    // replaced in place, so the list keeps its rows and its current item.
    for (int row = 4; row <= 12; ++row)
        m_choices->item(row)->setText(texts.at(row));
}

QStringList TabulateDialog::selections() const
{
    QStringList result;
    for (int i = 0; i < m_selections->count(); ++i)
        result << m_selections->item(i)->text();
    return result;
}

void TabulateDialog::addSelected()
{
    const QList<QListWidgetItem*> chosen = m_choices->selectedItems();
    if (chosen.isEmpty())
        return;
    // Only the first selected choice is used.
    const QString symbol = choiceSymbol(chosen.first()->text());
    QStringList list = selections();
    const QList<QListWidgetItem*> selected = m_selections->selectedItems();
    // A selected row in the selections list is the insert position; without one, -1 appends.
    const int row = selected.isEmpty() ? -1 : m_selections->row(selected.first());
    if (!addSelection(list, symbol, row))
        return;
    // Inserts where addSelection did. For example, with [s, T] and row 1 selected, adding u gives
    // [s, u, T].
    m_selections->insertItem(row < 0 ? m_selections->count() : row, symbol);
    // The selection is cleared, so the next Add appends unless the user picks a row again.
    m_selections->clearSelection();
    m_selections->setCurrentRow(-1);
}

void TabulateDialog::removeSelected()
{
    removeSelectedEntry(*m_selections);
}

TabulationOptions TabulateDialog::options() const
{
    TabulationOptions options;
    // Snapshot is the fallback when neither Static nor Time Series is checked.
    options.table = m_static->isChecked()       ? TabulationOptions::Table::Static
                    : m_timeSeries->isChecked() ? TabulationOptions::Table::TimeSeries
                                                : TabulationOptions::Table::Snapshot;
    options.global = m_global->isChecked();
    options.totals = m_totals->isChecked();
    options.symbols = selections();
    return options;
}

} // namespace kelvane
