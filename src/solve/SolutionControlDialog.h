#pragma once

#include "core/WindowDialogs.h"
#include "solve/SolveChoices.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kelvane {

class Dialogs;
class NumberListBox;

// frmControl, "Solution Control": how the next solve runs. It shows and edits the solve's choices (which
// the solve command owns; a dialog made without them keeps its own) and keeps its controls consistent.
// Hidden, never destroyed, by Dismiss and by the close box.
class SolutionControlDialog : public QDialog
{
    Q_OBJECT

public:
    SolutionControlDialog(Dialogs& dialogs, QWidget* parent = nullptr);
    SolutionControlDialog(Dialogs& dialogs, SolveChoices& choices, QWidget* parent = nullptr);
    ~SolutionControlDialog() override;

    const SolveChoices& choices() const { return m_choices; }

    QPushButton& solveButton() const { return *m_solve; }
    // Clears and disables the run-time control panel option.
    void disableRuntimeControlPanel();

    // cmdBrowse: the static solution file.
    void browse();
    // cmdAdd and Enter in the node field.
    void addNode();

Q_SIGNALS:
    void solveRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void buildControls();
    QGroupBox* buildAlgorithmBox();
    QGroupBox* buildVariablesBox();
    QGroupBox* buildDynamicBox();
    QGroupBox* buildProcessingBox();
    void updateEnabling();
    void showChoices();
    SolveChoices readControls() const;

    WindowDialogs m_dialogs;
    SolveChoices m_ownChoices;
    SolveChoices& m_choices;
    QRadioButton* m_2D = nullptr;
    QRadioButton* m_3D = nullptr;
    QCheckBox* m_autoSolve = nullptr;
    QRadioButton* m_static = nullptr;
    QRadioButton* m_dynamic = nullptr;
    QRadioButton* m_load = nullptr;
    QLineEdit* m_loadFile = nullptr;
    QPushButton* m_browse = nullptr;
    QCheckBox* m_motion = nullptr;
    QCheckBox* m_velocity = nullptr;
    QCheckBox* m_force = nullptr;
    QCheckBox* m_moment = nullptr;
    QCheckBox* m_euler = nullptr;
    QGroupBox* m_dynamicFrame = nullptr;
    QLineEdit* m_sample = nullptr;
    QLineEdit* m_snap = nullptr;
    NumberListBox* m_nodes = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_clear = nullptr;
    QCheckBox* m_first = nullptr;
    QCheckBox* m_last = nullptr;
    QCheckBox* m_connectors = nullptr;
    QCheckBox* m_terminals = nullptr;
    QCheckBox* m_cpp = nullptr;
    QCheckBox* m_runtimePanel = nullptr;
    QPushButton* m_dismiss = nullptr;
    QPushButton* m_solve = nullptr;
};

} // namespace kelvane
