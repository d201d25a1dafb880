#pragma once

#include "post/ResultsControlsValues.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace kelvane {

class NumberListBox;

// frmAnimate, "Results Controls": the options the post-processors share. Modeless; Dismiss hides it, so
// its settings last for the run.
class ResultsControlsDialog : public QDialog
{
    Q_OBJECT

public:
    // Shows values and keeps them up to date as the user changes the controls; the commands own them.
    explicit ResultsControlsDialog(ResultsControlsValues& values, QWidget* parent = nullptr);
    ~ResultsControlsDialog() override;

    const ResultsControlsValues& values() const { return m_values; }

    // The list that Add, Remove and Clear work on.
    NumberListBox& activeList() const;
    NumberListBox& anchors() const { return *m_anchors; }
    NumberListBox& buoys() const { return *m_buoys; }
    QPushButton& animateButton() const { return *m_animate; }

Q_SIGNALS:
    void animateRequested();
    void quillonRequested();

private:
    QCheckBox* addCheck(QWidget* group, const char* name, const QString& caption, bool& value);
    void followList(NumberListBox& box, QStringList& entries);
    QWidget* createListGroup();
    void chooseList();

    ResultsControlsValues& m_values;
    QCheckBox* m_realtime = nullptr;
    QCheckBox* m_thick = nullptr;
    QCheckBox* m_reference = nullptr;
    QCheckBox* m_color = nullptr;
    QCheckBox* m_global = nullptr;
    QCheckBox* m_totals = nullptr;
    QCheckBox* m_pounds = nullptr;
    QCheckBox* m_feet = nullptr;
    QCheckBox* m_threeD = nullptr;
    QCheckBox* m_control = nullptr;
    QCheckBox* m_yz = nullptr;
    QRadioButton* m_optAnchors = nullptr;
    QRadioButton* m_optBuoys = nullptr;
    NumberListBox* m_anchors = nullptr;
    NumberListBox* m_buoys = nullptr;
    QPushButton* m_dismiss = nullptr;
    QPushButton* m_animate = nullptr;
    QPushButton* m_quillon = nullptr;
};

} // namespace kelvane
