/*
 * Shows a modal dialog with a width and a height spin box and OK/Cancel, and returns the size only
 * when the user accepts. Both sides stay between 16 and largestSide pixels.
 */
#include "plot/ImageSizeDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

namespace kelvane {

namespace {
constexpr int largestSide = 20000; // pixels; a larger image would take gigabytes
}

std::optional<QSize> askImageSize(QWidget* parent, QSize initial)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frmImageSize"));
    dialog.setWindowTitle(QStringLiteral("Image Size"));
    auto* layout = new QFormLayout(&dialog);
    // Both boxes get the same range and suffix. setValue clamps an initial value outside the
    // range, so an initial width of 0 shows as 16 and 30000 shows as largestSide.
    auto side = [&](const char* name, int value) {
        auto* box = new QSpinBox(&dialog);
        box->setObjectName(QLatin1String(name));
        box->setRange(16, largestSide);
        box->setValue(value);
        box->setSuffix(QStringLiteral(" px"));
        return box;
    };
    QSpinBox* width = side("txtWidth", initial.width());
    QSpinBox* height = side("txtHeight", initial.height());
    layout->addRow(QStringLiteral("&Width:"), width);
    layout->addRow(QStringLiteral("&Height:"), height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // exec runs a local event loop until OK or Cancel. Closing the window or pressing Escape also
    // ends up here as not accepted.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return QSize(width->value(), height->value());
}

} // namespace kelvane
