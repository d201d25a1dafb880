#include "post/ServerQueryDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kelvane {

namespace {

// The text with a break opportunity (a zero-width space) after every character of a run of more than
// forty without a blank, so a long unbroken message wraps anywhere instead of widening the dialog past
// the screen.
QString breakableText(const QString& text)
{
    constexpr int longRun = 40;
    const QChar breakHere(0x200B);
    QString result;
    result.reserve(text.size() * 2);
    int run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        run = c.isSpace() ? 0 : run + 1;
        if (run > longRun)
            result += breakHere;
        result += c;
    }
    return result;
}

} // namespace

ServerQueryDialog::ServerQueryDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmServer"));
    setWindowTitle(QStringLiteral("Server Query"));
    setModal(true);

    auto* label1 =
        new QLabel(QStringLiteral("Could not communicate with X-server for status check.  Query returns:"));
    label1->setObjectName(QStringLiteral("Label1"));
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    QFont bold = m_message->font();
    bold.setBold(true);
    m_message->setFont(bold);
    // A long answer scrolls instead of running off the bottom of the screen.
    m_messageArea = new QScrollArea;
    m_messageArea->setObjectName(QStringLiteral("scrMessage"));
    m_messageArea->setFrameShape(QFrame::NoFrame);
    m_messageArea->setWidgetResizable(true);
    m_messageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_messageArea->setWidget(m_message);
    auto* label2 = new QLabel(QStringLiteral("What would you like to do now?"));
    label2->setObjectName(QStringLiteral("Label2"));

    auto* server = new QPushButton(QStringLiteral("Start &Server"));
    server->setObjectName(QStringLiteral("cmdServer"));
    server->setDefault(true);
    auto* display = new QPushButton(QStringLiteral("Set &Display"));
    display->setObjectName(QStringLiteral("cmdDisplay"));
    display->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(server);
    buttons->addWidget(display);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1);
    layout->addWidget(m_messageArea);
    layout->addWidget(label2);
    layout->addLayout(buttons);

    connect(server, &QPushButton::clicked, this, &ServerQueryDialog::startServerRequested);
    connect(display, &QPushButton::clicked, this, &ServerQueryDialog::setDisplayRequested);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ServerQueryDialog::setMessage(const QString& message)
{
    m_text = message;
    m_message->setText(breakableText(message));
    // As tall as the text at the width of the line above it, at most half the screen.
    const QScreen* screen = this->screen();
    const int most = screen ? screen->availableGeometry().height() / 2 : 400;
    const int width = findChild<QLabel*>(QStringLiteral("Label1"))->sizeHint().width();
    m_messageArea->setFixedHeight(std::min(m_message->heightForWidth(width), most));
}

QString ServerQueryDialog::message() const
{
    return m_text;
}

} // namespace kelvane
