/*
 * Runs each single-file dialog through one loop. The subclass's fileDialog shows the dialog. A
 * save name can then gain the chosen filter's extension and, if that file exists, be asked about,
 * with No reopening the dialog on that name. Only an accepted name becomes the remembered name,
 * and its folder the dialog folder.
 */
#include "core/Dialogs.h"

#include "core/FileFilter.h"

#include <QFileInfo>

namespace kelvane {

std::optional<QString> Dialogs::openFile(const FileDialogSpec& spec)
{
    const auto chosen = runFileDialog(FileMode::Open, spec);
    return chosen ? std::optional<QString>(chosen->name) : std::nullopt;
}

std::optional<QString> Dialogs::saveFile(const FileDialogSpec& spec)
{
    const auto chosen = runFileDialog(FileMode::Save, spec);
    return chosen ? std::optional<QString>(chosen->name) : std::nullopt;
}

std::optional<ChosenFile> Dialogs::chooseSaveFile(const FileDialogSpec& spec)
{
    return runFileDialog(FileMode::Save, spec);
}

std::optional<ChosenFile> Dialogs::runFileDialog(FileMode mode, const FileDialogSpec& spec)
{
    // Only a settled save name is asked about here. Otherwise the first name the dialog gives ends
    // the loop.
    const bool settle = mode == FileMode::Save && spec.addFilterSuffix;
    FileDialogSpec shown = spec;
    // The spec's name is used when it gives one. Otherwise the previous use's name is the preset.
    QString preset = spec.fileName.value_or(rememberedFileName());
    std::optional<ChosenFile> chosen;
    for (;;) {
        chosen = fileDialog(window(), mode, shown, preset);
        // An empty name counts as a cancel, and a cancel leaves the remembered name and folder as
        // they were.
        if (!chosen || chosen->name.isEmpty())
            return std::nullopt;
        if (!settle)
            break;
        // "fig" with a "*.png" entry chosen becomes "fig.png" before the existence check, so the
        // question names the file that is written.
        chosen->name = withFilterSuffix(chosen->name, spec.filter, chosen->filterIndex);
        if (!spec.overwritePrompt || !QFileInfo::exists(chosen->name))
            break;
        const Button answer = message({spec.title,
                                       MessageIcon::Exclamation,
                                       QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                           .arg(QFileInfo(chosen->name).fileName()),
                                       {Button::Yes, Button::No},
                                       Button::No});
        if (answer == Button::Yes)
            break;
        // No: back to the dialog, which shows the name asked about.
        preset = chosen->name;
        // The dialog reopens on the filter the name was settled with.
        shown.filterIndex = chosen->filterIndex;
    }
    setRememberedFileName(chosen->name);
    const QString folder = QFileInfo(chosen->name).absolutePath();
    // Only a folder that exists is where the next dialog opens.
    if (QFileInfo(folder).isDir())
        setDialogFolder(folder);
    return chosen;
}

} // namespace kelvane
