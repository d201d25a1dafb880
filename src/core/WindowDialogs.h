#pragma once

#include "core/Dialogs.h"

#include <QPointer>
#include <QWidget>

namespace kelvane {

// The dialogs of one window: the shared dialogs (and their remembered file name and printer), with every
// box raised over that window. A window keeps one for the commands of its own buttons; a command that
// several windows can start names the window it was started from before it runs.
class WindowDialogs final : public Dialogs
{
public:
    WindowDialogs(Dialogs& shared, QWidget* window) : m_shared(shared), m_window(window) {}

    QWidget* window() const override { return m_window; }
    void setWindow(QWidget* window) { m_window = window; }

    QPrinter& printer() override { return m_shared.printer(); }
    QString rememberedFileName() const override { return m_shared.rememberedFileName(); }
    void setRememberedFileName(const QString& name) override { m_shared.setRememberedFileName(name); }
    QString dialogFolder() const override { return m_shared.dialogFolder(); }
    void setDialogFolder(const QString& folder) override { m_shared.setDialogFolder(folder); }

protected:
    Button showMessage(QWidget* owner, const MessageSpec& spec) override
    {
        return m_shared.showMessage(owner, spec);
    }
    std::optional<ChosenFile> fileDialog(QWidget* owner, FileMode mode, const FileDialogSpec& spec,
                                         const QString& presetName) override
    {
        return m_shared.fileDialog(owner, mode, spec, presetName);
    }
    QStringList showOpenFiles(QWidget* owner, const FileDialogSpec& spec) override
    {
        return m_shared.showOpenFiles(owner, spec);
    }
    std::optional<QString> showFolderDialog(QWidget* owner, const QString& title,
                                            const QString& start) override
    {
        return m_shared.showFolderDialog(owner, title, start);
    }
    std::optional<QString> showInput(QWidget* owner, const QString& title, const QString& prompt,
                                     const QString& initial) override
    {
        return m_shared.showInput(owner, title, prompt, initial);
    }
    bool showPrintSetup(QWidget* owner) override { return m_shared.showPrintSetup(owner); }
    std::optional<PrintChoice> showPrint(QWidget* owner, bool selectionAvailable) override
    {
        return m_shared.showPrint(owner, selectionAvailable);
    }
    std::optional<QFont> showFontDialog(QWidget* owner) override { return m_shared.showFontDialog(owner); }

private:
    Dialogs& m_shared;
    QPointer<QWidget> m_window;
};

} // namespace kelvane
