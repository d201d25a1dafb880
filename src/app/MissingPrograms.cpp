/*
 * Finds which configured external programs cannot be located and, on a first start, tells the user
 * about them once. missingPrograms reads each program's configured name and looks it up with
 * locateProgram. tellMissingProgramsOnce calls it only when no engine is set and no earlier notice
 * is recorded. It then writes and syncs a note under Notices so the message is not repeated.
 */
#include "app/MissingPrograms.h"

#include "core/FileSettings.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "run/ProgramRunner.h"

namespace kelvane {

namespace {
// Where the note that the user was told is kept: a section of its own, apart from the described ones.
const QString noticesSection = QStringLiteral("Notices");
// Only the presence of this key is checked; its value is never read.
const QString missingProgramsKey = QStringLiteral("MissingProgramsTold");
} // namespace

QStringList missingPrograms(const Settings& settings)
{
    // Five programs in a fixed order. Each missing one is listed as caption and configured name,
    // so an engine set as cable that locateProgram cannot find gives "Cable Engine: cable".
    const std::pair<const char*, const FileSetting&> programs[] = {
        {"Cable Engine", fileSettings::engine()},       {"Animate Post-Processor", fileSettings::animate()},
        {"Quillon Converter", fileSettings::quillon()}, {"Tessary Converter", fileSettings::tessary()},
        {"C Pre-processor", fileSettings::cpp()},
    };
    QStringList missing;
    for (const auto& [caption, setting] : programs) {
        const QString name = readFileSetting(settings, setting);
        if (locateProgram(settings, setting).isEmpty())
            missing << QLatin1String(caption) + QStringLiteral(": ") + name;
    }
    return missing;
}

bool tellMissingProgramsOnce(Settings& settings, Dialogs& dialogs)
{
    // A set engine or an earlier notice means this is not a first start, so nothing is shown.
    if (settings.contains(Settings::files, Settings::engine) ||
        settings.contains(noticesSection, missingProgramsKey))
        return false;
    const QStringList missing = missingPrograms(settings);
    if (missing.isEmpty())
        return false;
    showInformation(dialogs, QStringLiteral("These programs were not found:\n\n    ") +
                                 missing.join(QStringLiteral("\n    ")) +
                                 QStringLiteral("\n\nSet where they are in Setup > Files; Setup shows beside "
                                                "each program whether it is found."));
    // Written only after the message has been shown, and synced at once so the note persists even
    // if the program does not end normally.
    settings.write(noticesSection, missingProgramsKey, QStringLiteral("1"));
    settings.sync();
    return true;
}

} // namespace kelvane
