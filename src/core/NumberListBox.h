#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;

namespace kelvane {

// A list of numbers with an always-visible text field above it. Only digits and Backspace can be typed
// (anything else beeps); Enter adds the field's text as the last entry and empties the field.
class NumberListBox : public QWidget
{
    Q_OBJECT

public:
    explicit NumberListBox(QWidget* parent = nullptr);

    QStringList entries() const;
    QLineEdit& field() const { return *m_field; }
    QListWidget& list() const { return *m_list; }

    // Appends the field's text when it is a number; empties the field either way.
    void addFromField();
    // Removes the selected entry, if any.
    void removeSelected();
    // Removes every entry and empties the field.
    void clear();

Q_SIGNALS:
    // The field or the list gained (true) or lost (false) the keyboard focus.
    void focusChanged(bool inside);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_field = nullptr;
    QListWidget* m_list = nullptr;
};

} // namespace kelvane
