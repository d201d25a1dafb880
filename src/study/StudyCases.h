#pragma once

#include "study/ProblemParameters.h"
#include "study/StudyDefinition.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kelvane {

// The cases of a study: each a list of values, one per parameter of the problem, in its order.
struct StudyCases
{
    QStringList names; // the parameters
    QList<QStringList> cases;
    QString error; // why there are no cases
};

// Asked before a study of more cases than this is written.
inline constexpr qsizetype manyCases = 1000;
// No study has more cases than this.
inline constexpr qsizetype mostCases = 100000;

// The number of cases the choices make (0 with an error); computed before any case is made, so that a
// grid of a million cases is refused without building it.
qsizetype countCases(const QList<ProblemParameter>& parameters, const QList<ParameterChoice>& choices,
                     Combination combination, QString* error = nullptr);

// The cases, in order: a grid varies the last parameter fastest; one at a time begins with the problem's
// own values and then varies each parameter in turn, leaving out a case that is already there.
StudyCases makeCases(const QList<ProblemParameter>& parameters, const QList<ParameterChoice>& choices,
                     Combination combination);

// Where a study's files go: the folder "<problem>-study" beside the problem, the study file
// "<problem>.study" in it, case n as "<problem>-<n>.cab" (n with as many digits as the largest has), and the
// summary as "<problem>-summary.csv".
QString defaultStudyFolder(const QString& problem);
QString studyFileName(const QString& studyFolder, const QString& problem);
QString caseFileName(const QString& studyFolder, const QString& problem, qsizetype index, qsizetype count);
QString summaryFileName(const QString& studyFolder, const QString& problem);

// Writes every case file whose bytes differ from what it holds; a case file that changes loses its result
// and log, which belonged to the old values. Returns how many were written. Throws FailureError.
qsizetype writeCaseFiles(const CaseWriter& writer, const QStringList& files, const QList<QStringList>& cases);

} // namespace kelvane
