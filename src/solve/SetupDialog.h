#pragma once

#include "core/WindowDialogs.h"

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;

namespace kelvane {

class Dialogs;
class ElidedLabel;
class Settings;

// frmFiles, "Setup ": the locations of the five external programs and of the database and temporary
// directories, read from the settings store when it is first shown. Apply writes all seven to the store
// without any check; Dismiss and the close box hide the dialog, keeping what was typed.
class SetupDialog : public QDialog
{
    Q_OBJECT

public:
    SetupDialog(Settings& settings, Dialogs& dialogs, QWidget* parent = nullptr);

    static constexpr int rowCount = 7;

    // Loads every box from the settings store with the start-up defaults (done by the first show).
    void fill();
    void apply();
    // The browse button of a row (0 Engine ... 6 TmpDir).
    void browse(int index);

    QLineEdit& box(int index) const { return *m_boxes.at(index); }
    // Whether the program of a row is found and where; empty for the two directories.
    QString foundText(int index) const;

protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    // Whether the program of a row is found, and where, as the commands will look for it.
    void showFound(int index);
    Settings& m_settings;
    WindowDialogs m_dialogs;
    QList<QLineEdit*> m_boxes;
    QList<ElidedLabel*> m_found;
    bool m_filled = false;
};

} // namespace kelvane
