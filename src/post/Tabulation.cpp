/*
 * Holds the pieces of tabulation that need no widgets: the choice labels for each frame, the
 * symbol inside a label, the insertion rule for the selections list, and the tabulator's command
 * line. The dialog fills its choices list from tabulationChoices and turns an added entry into a
 * symbol with choiceSymbol and addSelection. tabulatorCommand turns the resulting options into the
 * program's arguments.
 */
#include "post/Tabulation.h"

namespace kelvane {

QStringList tabulationChoices(bool localFrame)
{
    // Both frames give 18 entries in the same order: four coordinates, nine frame-dependent
    // quantities, then five Euler entries. TabulateDialog relies on rows 4 to 12 being the
    // frame-dependent ones.
    QStringList choices{
        QStringLiteral("s - Lagrangian coordinate"),
        QStringLiteral("z - vertical coordinate (depth)"),
        QStringLiteral("x - horizontal coordinate"),
        QStringLiteral("y - horizontal coordinate (3D)"),
    };
    if (localFrame) {
        choices << QStringLiteral("T - tension") << QStringLiteral("Sn - normal shear force")
                << QStringLiteral("Sb - binormal shear force (3D)")
                << QStringLiteral("u - tangential velocity") << QStringLiteral("v - normal velocity")
                << QStringLiteral("w - binormal velocity (3D)") << QStringLiteral("Mt - torsion (3D)")
                << QStringLiteral("Mn - normal moment (3D)") << QStringLiteral("Mb - binormal moment");
    } else {
        choices << QStringLiteral("Fz - vertical force") << QStringLiteral("Fx - horizontal force")
                << QStringLiteral("Fy - horizontal force (3D)") << QStringLiteral("U - vertical velocity")
                << QStringLiteral("V - horizontal velocity") << QStringLiteral("W - horizontal velocity (3D)")
                << QStringLiteral("Mz - moment about vertical axis (3D)")
                << QStringLiteral("Mx - moment about x axis (3D)")
                << QStringLiteral("My - moment about y axis");
    }
    choices << QStringLiteral("phi - Euler angle (2D)") << QStringLiteral("B0 - Euler parameter 0 (3D)")
            << QStringLiteral("B1 - Euler parameter 1 (3D)") << QStringLiteral("B2 - Euler parameter 2 (3D)")
            << QStringLiteral("B3 - Euler parameter 3 (3D)");
    return choices;
}

QString choiceSymbol(const QString& choice)
{
    // The symbol is everything before the first " - ": "Sn - normal shear force" gives "Sn". A
    // label without " - " is returned whole.
    const qsizetype dash = choice.indexOf(QLatin1String(" - "));
    return dash < 0 ? choice : choice.left(dash);
}

bool addSelection(QStringList& selections, const QString& symbol, int selectedRow)
{
    // A duplicate leaves the list unchanged and returns false, so the caller adds no item.
    if (selections.contains(symbol))
        return false;
    // Inserts before the selected row; a negative or out-of-range row appends instead.
    if (selectedRow >= 0 && selectedRow < selections.size())
        selections.insert(selectedRow, symbol);
    else
        selections.append(symbol);
    return true;
}

CommandLine tabulatorCommand(const QString& program, const TabulationOptions& options,
                             const QString& resultFile, const QString& outputFile)
{
    // For example, a static table of T and u in the global frame gives: program, then -in and the
    // result file, then -static and the output file, then -variables T u, then -global.
    CommandLine command(program);
    command.addFragment(QStringLiteral(" -in "));
    command.addFile(resultFile);
    switch (options.table) {
    case TabulationOptions::Table::Static:
        command.addFragment(QStringLiteral(" -static "));
        break;
    case TabulationOptions::Table::TimeSeries:
        command.addFragment(QStringLiteral(" -time "));
        break;
    case TabulationOptions::Table::Snapshot:
        command.addFragment(QStringLiteral(" -snap "));
        break;
    }
    // The output file follows the table type keyword directly.
    command.addFile(outputFile);
    command.addFragment(QStringLiteral(" -variables "));
    for (const QString& symbol : options.symbols)
        command.addFragment(symbol + QLatin1Char(' '));
    // Each flag is paired with the option field that chooses it; the unit flags come from the
    // options as filled in by the caller.
    command.addFlags({
        {options.global, QLatin1String(" -global")},
        {options.totals, QLatin1String(" -totals")},
        {options.pounds, QLatin1String(" -lbs")},
        {options.feet, QLatin1String(" -ft")},
    });
    return command;
}

} // namespace kelvane
