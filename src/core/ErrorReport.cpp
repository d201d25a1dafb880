/*
 * Builds the report texts from a Failure. The two forms that take a sentence differ only in
 * layout: code 5, "Access denied" gives "report code 5: Access denied" in dialogForm, but the code
 * and the description on separate lines in runForm.
 */
#include "core/ErrorReport.h"

namespace kelvane::report {

QString dialogForm(const QString& sentence, const Failure& failure)
{
    return sentence + QLatin1String("\nreport code ") + QString::number(failure.code) + QLatin1String(": ") +
           failure.description;
}

QString runForm(const QString& sentence, const Failure& failure)
{
    return sentence + QLatin1String("\nreport code: ") + QString::number(failure.code) + QLatin1Char('\n') +
           failure.description;
}

QString exitForm(const Failure& failure)
{
    return QLatin1String("error during exit procedure: ") + failure.description;
}

QString serverForm(const Failure& failure)
{
    return QLatin1String("error in X server query and start procedures: ") + failure.description;
}

} // namespace kelvane::report
