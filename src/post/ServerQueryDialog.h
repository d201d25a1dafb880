#pragma once

#include <QDialog>

class QLabel;
class QScrollArea;

namespace kelvane {

// frmServer, "Server Query": shown modally when the X server does not answer. The buttons only signal;
// the X-server check decides what each one does. Cancel, Escape and the close box reject the dialog.
class ServerQueryDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ServerQueryDialog(QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const;

Q_SIGNALS:
    void startServerRequested();
    void setDisplayRequested();

private:
    QLabel* m_message = nullptr;
    QScrollArea* m_messageArea = nullptr;
    QString m_text;
};

} // namespace kelvane
