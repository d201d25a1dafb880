#pragma once

#include "core/Dialogs.h"

#include <QPointer>
#include <memory>

class QPrinter;
class QWidget;

namespace kelvane {

// The dialogs a user sees: Qt's message boxes and standard dialogs, parented to the window that raised
// them (the modal dialog or active window), or else to the main window.
class QtDialogs final : public Dialogs
{
public:
    explicit QtDialogs(QWidget* parent = nullptr);
    ~QtDialogs() override;

    void setParent(QWidget* parent) { m_parent = parent; }

    Button message(const MessageSpec& spec) override;
    std::optional<QString> inputText(const QString& title, const QString& prompt,
                                     const QString& initial) override;
    bool printSetup() override;
    std::optional<PrintChoice> print(bool selectionAvailable) override;
    std::optional<QFont> chooseFont() override;
    QPrinter& printer() override;

protected:
    std::optional<ChosenFile> fileDialog(FileMode mode, const FileDialogSpec& spec,
                                         const QString& presetName) override;

private:
    QWidget* owner() const;

    QPointer<QWidget> m_parent;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace kelvane
