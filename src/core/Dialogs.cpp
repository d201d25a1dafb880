#include "core/Dialogs.h"

#include <QFileInfo>

namespace kelvane {

std::optional<QString> Dialogs::openFile(const FileDialogSpec& spec)
{
    return runFileDialog(FileMode::Open, spec);
}

std::optional<QString> Dialogs::saveFile(const FileDialogSpec& spec)
{
    return runFileDialog(FileMode::Save, spec);
}

std::optional<QString> Dialogs::runFileDialog(FileMode mode, const FileDialogSpec& spec)
{
    const QString preset = spec.fileName.value_or(rememberedFileName());
    auto chosen = fileDialog(window(), mode, spec, preset);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    setRememberedFileName(*chosen);
    const QString folder = QFileInfo(*chosen).absolutePath();
    if (QFileInfo(folder).isDir())
        setDialogFolder(folder);
    return chosen;
}

} // namespace kelvane
