/*
 * Builds the animation viewer's command line from the Results Controls values: each flag that
 * applies is appended in a fixed order, then any anchor and buoy number lists, then the input
 * result file.
 */
#include "post/AnimateCommand.h"

namespace kelvane {

namespace {

// Appends the option and then each number after a blank, so " -buoys" with {"3", "7"} gives "
// -buoys 3 7"; an empty list adds nothing, not even the option.
void addNumbers(CommandLine& command, const QString& option, const QStringList& numbers)
{
    if (numbers.isEmpty())
        return;
    command.addFragment(option);
    for (const QString& number : numbers)
        command.addFragment(QLatin1Char(' ') + number);
}

} // namespace

CommandLine animateCommand(const QString& program, const ResultsControlsValues& values,
                           const QString& resultFile)
{
    CommandLine command(program);
    // Color, reference and control start out true, so their flags are written only when those
    // values are false.
    command.addFlags({
        {values.totals, QLatin1String(" -totals")},
        {values.global, QLatin1String(" -global")},
        {values.pounds, QLatin1String(" -lbs")},
        {values.realtime, QLatin1String(" -realtime")},
        {!values.color, QLatin1String(" +color")},
        {!values.reference, QLatin1String(" +box")},
        {!values.control, QLatin1String(" +control")},
        {values.threeD, QLatin1String(" -threeD")},
        {values.yz, QLatin1String(" -yz")},
        {values.thick, QLatin1String(" -thick")},
    });
    addNumbers(command, QStringLiteral(" -buoys"), values.buoys);
    addNumbers(command, QStringLiteral(" -anchors"), values.anchors);
    command.addFragment(QStringLiteral(" -in "));
    command.addFile(resultFile);
    return command;
}

} // namespace kelvane
