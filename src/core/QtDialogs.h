#pragma once

#include "core/Dialogs.h"

#include <QPointer>
#include <memory>

class QPrinter;
class QWidget;

namespace kelvane {

// The dialogs a user sees: Qt's message boxes and standard dialogs, parented to the window they belong
// to, or to the main window when that is hidden or none was named. Never to whichever window happens to
// be active: just after another box has closed none is, and keys typed then went to the wrong window.
class QtDialogs final : public Dialogs
{
public:
    explicit QtDialogs(QWidget* parent = nullptr);
    ~QtDialogs() override;

    void setParent(QWidget* parent) { m_parent = parent; }

    QPrinter& printer() override;

    // The parent of a dialog for the window `owner`: its window, or the nearest shown one above it.
    QWidget* parentFor(QWidget* owner) const;

protected:
    Button showMessage(QWidget* owner, const MessageSpec& spec) override;
    std::optional<ChosenFile> fileDialog(QWidget* owner, FileMode mode, const FileDialogSpec& spec,
                                         const QString& presetName) override;
    QStringList showOpenFiles(QWidget* owner, const FileDialogSpec& spec) override;
    std::optional<QString> showFolderDialog(QWidget* owner, const QString& title,
                                            const QString& start) override;
    std::optional<QString> showInput(QWidget* owner, const QString& title, const QString& prompt,
                                     const QString& initial) override;
    bool showPrintSetup(QWidget* owner) override;
    std::optional<PrintChoice> showPrint(QWidget* owner, bool selectionAvailable) override;
    std::optional<QFont> showFontDialog(QWidget* owner) override;

private:
    QPointer<QWidget> m_parent;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace kelvane
