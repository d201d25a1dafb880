#pragma once

#include <QDialog>

namespace kelvane {

// The About box: product name and version, the program icon, and OK (default and cancel button).
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent = nullptr);

    // "Kelvane for <platform> v2.0.1"
    static QString productLine();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kelvane
