#pragma once

#include "core/Dialogs.h"

#include <QStringList>
#include <memory>

namespace kelvane::bench {

// Dialogs that answer at once, as a hurried user would: OK to messages, No to questions, Cancel to every
// file, print and font dialog. The message texts are kept so a case can check what it was told.
class BenchDialogs final : public Dialogs
{
public:
    BenchDialogs();
    ~BenchDialogs() override;

    QStringList messages() const { return m_messages; }
    void clearMessages() { m_messages.clear(); }

    QPrinter& printer() override;

protected:
    Button showMessage(QWidget*, const MessageSpec& spec) override;
    std::optional<QString> showInput(QWidget*, const QString& title, const QString& prompt,
                                     const QString& initial) override;
    bool showPrintSetup(QWidget*) override { return false; }
    std::optional<PrintChoice> showPrint(QWidget*, bool) override { return std::nullopt; }
    std::optional<QFont> showFontDialog(QWidget*) override { return std::nullopt; }
    std::optional<ChosenFile> fileDialog(QWidget*, FileMode, const FileDialogSpec&, const QString&) override
    {
        return std::nullopt;
    }
    QStringList showOpenFiles(QWidget*, const FileDialogSpec&) override { return {}; }
    std::optional<QString> showFolderDialog(QWidget*, const QString&, const QString&) override
    {
        return std::nullopt;
    }

private:
    QStringList m_messages;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace kelvane::bench
