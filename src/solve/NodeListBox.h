#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;

namespace kelvane {

// lstNodes: a simple combo box, an edit field with its list always shown below it.
class NodeListBox : public QWidget
{
    Q_OBJECT

public:
    explicit NodeListBox(QWidget* parent = nullptr);

    QLineEdit& field() const { return *m_field; }
    QListWidget& list() const { return *m_list; }
    QStringList entries() const;

private:
    QLineEdit* m_field = nullptr;
    QListWidget* m_list = nullptr;
};

} // namespace kelvane
