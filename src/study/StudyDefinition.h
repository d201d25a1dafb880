#pragma once

#include "post/Tabulation.h"
#include "study/ParameterValues.h"

#include <QList>
#include <QString>

namespace kelvane {

// How the values of the parameters make cases.
enum class Combination {
    Grid,       // every combination
    OneAtATime, // one parameter at a time, the others at the problem's own values
    Paired      // the n-th values of every varied parameter together; the lists are equally long
};
QString combinationWord(Combination combination);

// The values the user gave one parameter; an empty text leaves it at the problem's own value.
struct ParameterChoice
{
    QString name;
    ValueKind kind = ValueKind::List;
    QString text;

    bool operator==(const ParameterChoice&) const = default;
};

// The figure of one case: one number from a column of the case's table.
enum class Statistic { Max, Min, MaxAbs, Mean, Last };
QString statisticWord(Statistic statistic);
bool statisticFromWord(const QString& word, Statistic& statistic);

struct FigureChoice
{
    Statistic statistic = Statistic::Max;
    QString column;
    int block = 0; // 0: over all blocks; n: the n-th block only

    // "max T", "mean Sn (block 2)": the summary's column name.
    QString caption() const;
    bool operator==(const FigureChoice&) const = default;
};

// What a study is: the problem, the values, how they combine, and what the summary takes from each case.
// Kept as a small text file in the study folder (see writeStudyText).
struct StudyDefinition
{
    QString problem; // absolute
    Combination combination = Combination::Grid;
    QList<ParameterChoice> choices;
    TabulationOptions tabulation;
    QList<FigureChoice> figures;

    bool operator==(const StudyDefinition&) const;
};

// The text of the study file: "key = value" lines, # starts a comment line. The problem is written
// relative to the study folder when it lies below that folder's parent.
QByteArray writeStudyText(const StudyDefinition& study, const QString& studyFolder);
// Reads it back; an empty text, or a message naming the line that is not understood.
QString readStudyText(const QByteArray& text, const QString& studyFolder, StudyDefinition& study);

// The study file's extension and its filter for the file dialogs.
inline constexpr char studyExtension[] = ".study";
QString studyFilter();

} // namespace kelvane
