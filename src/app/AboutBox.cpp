/*
 * Builds the modal About dialog: a framed panel with the program icon, the product line and a
 * purpose text, above a default OK button. The dialog is sized from twips, centred on its screen
 * each time it is shown, and deleted when it closes.
 */
#include "app/AboutBox.h"

#include "core/Twips.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kelvane {

namespace {
// Chosen when compiling; on any other system the kernel type reported by QSysInfo is used as the
// platform name.
QString platformName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Linux");
#else
    return QSysInfo::kernelType();
#endif
}
} // namespace

QString AboutBox::productLine()
{
    return QStringLiteral("Kelvane for %1 v2.0.1").arg(platformName());
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setModal(true);
    // The dialog deletes itself once closed, so a caller must not use its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("fraAbout"));
    frame->setFrameShape(QFrame::StyledPanel);

    auto* picture = new QLabel(frame);
    picture->setObjectName(QStringLiteral("Picture1"));
    // The icon is drawn from the resource file at 32 by 32 pixels.
    picture->setPixmap(QIcon(QStringLiteral(":/icons/kelvane.svg")).pixmap(32, 32));

    auto* product = new QLabel(productLine(), frame);
    product->setObjectName(QStringLiteral("lblAbout1"));
    QFont productFont(QStringLiteral("Sans Serif"), 12, QFont::Bold);
    productFont.setStyleHint(QFont::SansSerif);
    product->setFont(productFont);

    auto* purpose = new QLabel(QStringLiteral("Problem editor and run control for the cable engine\n"
                                              "and its post-processors."),
                               frame);
    purpose->setObjectName(QStringLiteral("lblAbout2"));

    auto* frameLayout = new QGridLayout(frame);
    // The picture spans both rows of the first column, and the second column takes all extra width
    // so the texts widen with the dialog.
    frameLayout->addWidget(picture, 0, 0, 2, 1, Qt::AlignTop);
    frameLayout->addWidget(product, 0, 1);
    frameLayout->addWidget(purpose, 1, 1);
    frameLayout->setColumnStretch(1, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // OK is the button Enter presses, and clicking it accepts the dialog.
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(ok, 0, Qt::AlignHCenter);

    // A twip is 1/1440 inch, so at 96 dots per inch this is about 369 by 184 pixels.
    resize(twipsToPixels(5535, this), twipsToPixels(2760, this));
    ok->setFocus();
}

void AboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window has no screen here it is left where the window system put it.
    if (const QScreen* screen = this->screen()) {
        // Centring happens after the base showEvent because frameGeometry includes the window
        // frame. For example, a 1920x1080 screen and a 400x220 frame give the position (760, 430).
        const QRect area = screen->geometry();
        move(area.width() / 2 - frameGeometry().width() / 2,
             area.height() / 2 - frameGeometry().height() / 2);
    }
}

} // namespace kelvane
