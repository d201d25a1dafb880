#pragma once

#include "post/Tabulation.h"

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kelvane {

// frmTabulate, "Tabulate Results": the table type, the frame and the variables to tabulate. Modeless;
// Dismiss hides it, so the choices last for the run.
class TabulateDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TabulateDialog(QWidget* parent = nullptr);

    // Table type, frame, totals and symbols; the unit conversions come from Results Controls.
    TabulationOptions options() const;
    QStringList selections() const;
    bool localFrame() const { return m_localFrame; }

    // Adds the symbol of the selected choice (see addSelection), then clears the selection of the
    // selections list.
    void addSelected();
    void removeSelected();

    // Disabled while a tabulation runs.
    QPushButton& tabulateButton() const { return *m_tabulate; }

Q_SIGNALS:
    void tabulateRequested();

private:
    void setFrame(bool local);

    QRadioButton* m_static = nullptr;
    QRadioButton* m_timeSeries = nullptr;
    QRadioButton* m_snapshot = nullptr;
    QRadioButton* m_local = nullptr;
    QRadioButton* m_global = nullptr;
    QCheckBox* m_totals = nullptr;
    QListWidget* m_selections = nullptr;
    QListWidget* m_choices = nullptr;
    QPushButton* m_tabulate = nullptr;
    bool m_localFrame = true;
};

} // namespace kelvane
