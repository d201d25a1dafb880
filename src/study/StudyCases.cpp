/*
 * Turns the user's values for a problem's parameters into the list of study cases, and names and
 * writes the files those cases live in. axesOf resolves each parameter to a list of values, and
 * count checks the combination and its size before any case is built. makeCases then uses the same
 * axes to lay the cases out as a grid, one at a time or paired. The file-name helpers derive every
 * path from the study folder and the problem's base name. writeCaseFiles rewrites only the case
 * files whose bytes changed, and removes the old result and log of each one it rewrites.
 */
#include "study/StudyCases.h"

#include "batch/BatchPlan.h"
#include "core/FileMove.h"
#include "core/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace kelvane {

namespace {

// The values of each parameter: what the user gave, or the problem's own value alone.
struct Axes
{
    // One list per parameter, in the problem's order; a parameter the user left alone holds its
    // own value as the only entry.
    QList<QStringList> values;
    // True where the user gave values; one-at-a-time and paired combinations use it to skip
    // parameters left at their own value.
    QList<bool> varied;
    // Set at the first problem found; the lists are then incomplete, and count refuses them on
    // that ground alone.
    QString error;
};

// A missing or blank choice keeps the problem's own value, and any other choice is expanded by
// expandValues. A choice whose name matches no parameter is an error only when its text is not
// blank; blank ones are ignored.
Axes axesOf(const QList<ProblemParameter>& parameters, const QList<ParameterChoice>& choices)
{
    // QHash::insert replaces an earlier entry, so with two choices of the same name the last one
    // wins.
    QHash<QString, const ParameterChoice*> byName;
    for (const ParameterChoice& choice : choices)
        byName.insert(choice.name, &choice);
    Axes axes;
    for (const ProblemParameter& parameter : parameters) {
        const ParameterChoice* choice = byName.value(parameter.name);
        if (!choice || choice->text.trimmed().isEmpty()) {
            axes.values.append({parameter.value});
            axes.varied.append(false);
            continue;
        }
        QString error;
        const QStringList values = expandValues(choice->kind, choice->text, &error);
        // expandValues signals failure with an empty list; the message gets the parameter's name
        // in front, as "L: " followed by expandValues' message.
        if (values.isEmpty()) {
            axes.error = parameter.name + QStringLiteral(": ") + error;
            return axes;
        }
        axes.values.append(values);
        axes.varied.append(true);
    }
    for (const ParameterChoice& choice : choices) {
        const bool known = std::any_of(parameters.begin(), parameters.end(),
                                       [&](const ProblemParameter& p) { return p.name == choice.name; });
        if (!known && !choice.text.trimmed().isEmpty()) {
            axes.error = QStringLiteral("the problem defines no parameter %1").arg(choice.name);
            return axes;
        }
    }
    return axes;
}

// Works on the axes alone, so it returns the number of cases without building them, or 0 with the
// message put in *error when error is given.
qsizetype count(const Axes& axes, Combination combination, QString* error)
{
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return qsizetype(0);
    };
    if (!axes.error.isEmpty())
        return fail(axes.error);
    qsizetype cases = 1;
    qsizetype paired = -1;
    for (int p = 0; p < axes.values.size(); ++p) {
        const qsizetype n = axes.values[p].size();
        switch (combination) {
        case Combination::Grid:
            // Dividing before multiplying keeps the product from overflowing: with 50000 cases so
            // far and a list of 3, 50000 > 100000 / 3 = 33333, so it is refused. n is never 0,
            // because every axis has at least one value.
            if (cases > mostCases / n)
                return fail(QStringLiteral("the study would have more than %1 cases").arg(mostCases));
            cases *= n;
            break;
        case Combination::OneAtATime:
            // The count starts at 1 for the case of the problem's own values: varied lists of 3
            // and 4 give 1 + 3 + 4 = 8. makeCases can make fewer, because it drops duplicates.
            if (axes.varied[p])
                cases += n;
            break;
        case Combination::Paired:
            if (!axes.varied[p])
                break;
            // paired holds the length of the first varied list, and every later varied list must
            // have that length.
            if (paired >= 0 && n != paired)
                return fail(QStringLiteral("paired values need lists of the same length"));
            paired = n;
            break;
        }
    }
    // With no varied parameter, paired is still -1, which gives the single case of the problem's
    // own values.
    if (combination == Combination::Paired)
        cases = std::max<qsizetype>(paired, 1);
    // The grid is checked at each step; this check covers the sums of one-at-a-time and the length
    // of paired lists.
    if (cases > mostCases)
        return fail(QStringLiteral("the study would have more than %1 cases").arg(mostCases));
    return cases;
}

} // namespace

qsizetype countCases(const QList<ProblemParameter>& parameters, const QList<ParameterChoice>& choices,
                     Combination combination, QString* error)
{
    return count(axesOf(parameters, choices), combination, error);
}

StudyCases makeCases(const QList<ProblemParameter>& parameters, const QList<ParameterChoice>& choices,
                     Combination combination)
{
    // names is filled before the count is checked, so even a failed result carries the parameter
    // columns, with error saying why cases is empty.
    StudyCases result;
    for (const ProblemParameter& parameter : parameters)
        result.names.append(parameter.name);
    const Axes axes = axesOf(parameters, choices);
    const qsizetype total = count(axes, combination, &result.error);
    if (total == 0)
        return result;
    const int n = int(axes.values.size());
    QStringList own;
    for (const ProblemParameter& parameter : parameters)
        own.append(parameter.value);

    switch (combination) {
    case Combination::Grid: {
        result.cases.reserve(total);
        // A mixed-radix counter, one digit per parameter: with lists of 2 and 3 values it runs
        // (0,0), (0,1), (0,2), (1,0) and so on to (1,2).
        QList<qsizetype> index(n, 0);
        for (qsizetype c = 0; c < total; ++c) {
            QStringList values;
            values.reserve(n);
            for (int p = 0; p < n; ++p)
                values.append(axes.values[p][index[p]]);
            result.cases.append(values);
            // The carry moves from the last digit to the first, which is why the last parameter
            // varies fastest; after the final case it wraps to all zeros and the loop ends.
            for (int p = n - 1; p >= 0; --p) {
                if (++index[p] < axes.values[p].size())
                    break;
                index[p] = 0;
            }
        }
        break;
    }
    case Combination::OneAtATime: {
        // Cases are told apart by their numbers, so "150" and "150.0" are the same case.
        QSet<QList<double>> seen;
        const auto add = [&](const QStringList& values) {
            QList<double> key;
            for (const QString& value : values)
                key.append(numberValue(value));
            if (!seen.contains(key)) {
                seen.insert(key);
                result.cases.append(values);
            }
        };
        // The problem's own values go first, so a value equal to a parameter's own value later
        // adds nothing.
        add(own);
        for (int p = 0; p < n; ++p) {
            if (!axes.varied[p])
                continue;
            for (const QString& value : axes.values[p]) {
                QStringList values = own;
                values[p] = value;
                add(values);
            }
        }
        break;
    }
    case Combination::Paired:
        // count has made every varied list exactly total long, so index c is in range; unvaried
        // parameters keep their own value in every case.
        for (qsizetype c = 0; c < total; ++c) {
            QStringList values;
            for (int p = 0; p < n; ++p)
                values.append(axes.varied[p] ? axes.values[p][c] : own[p]);
            result.cases.append(values);
        }
        break;
    }
    return result;
}

QString defaultStudyFolder(const QString& problem)
{
    const QFileInfo info(problem);
    // completeBaseName drops only the last suffix: "/w/beam.cab" gives "/w/beam-study", and
    // "beam.v2.cab" gives "beam.v2-study".
    return QDir(info.absolutePath()).filePath(info.completeBaseName() + QStringLiteral("-study"));
}

QString studyFileName(const QString& studyFolder, const QString& problem)
{
    return QDir(studyFolder).filePath(QFileInfo(problem).completeBaseName() + QLatin1String(studyExtension));
}

QString caseFileName(const QString& studyFolder, const QString& problem, qsizetype index, qsizetype count)
{
    // The width is the number of digits in count, and numbers are padded with zeros: with 120
    // cases, index 4 is written as "beam-005.cab". A count of 0 gives width 1.
    const int width = int(QString::number(std::max<qsizetype>(count, 1)).size());
    return QDir(studyFolder)
        .filePath(QStringLiteral("%1-%2.cab")
                      .arg(QFileInfo(problem).completeBaseName())
                      .arg(index + 1, width, 10, QLatin1Char('0')));
}

QString summaryFileName(const QString& studyFolder, const QString& problem)
{
    return QDir(studyFolder).filePath(QFileInfo(problem).completeBaseName() + QStringLiteral("-summary.csv"));
}

qsizetype writeCaseFiles(const CaseWriter& writer, const QStringList& files, const QList<QStringList>& cases)
{
    qsizetype written = 0;
    // Stops at the shorter of the two lists, so a case without a file name is not written.
    for (qsizetype c = 0; c < cases.size() && c < files.size(); ++c) {
        const QByteArray bytes = writer.caseBytes(cases[c]);
        const QFileInfo info(files[c]);
        // The size comparison comes first, so a file whose size already differs is never read.
        if (info.isFile() && info.size() == bytes.size() && readRegularFile(files[c]) == bytes)
            continue;
        // The result and log of the old values are removed before the new bytes go in, so a result
        // never sits beside a case it was not computed from.
        const QString result = resultNameFor(files[c], QString());
        removeFileQuietly(result);
        removeFileQuietly(logNameFor(result));
        writeFileSafely(files[c], bytes);
        ++written;
    }
    return written;
}

} // namespace kelvane
