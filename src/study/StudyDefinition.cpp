/*
 * Reads and writes the study file, a UTF-8 text of "key = value" lines, and maps the enumerations
 * to the words used in that file. Each enumeration has one static table of pairs, shared by wordOf
 * when writing and by valueOf when reading, so every word written is one that reads back.
 * writeStudyText writes the keys in a fixed order with CRLF line ends. readStudyText accepts them
 * in any order, fills a fresh definition, and copies it to the caller only when every line is
 * understood and a problem is named. Equality of definitions and the dialog filter sit here too.
 */
#include "study/StudyDefinition.h"

#include <QDir>
#include <QFileInfo>
#include <QUtf8StringView>

namespace kelvane {

namespace {

constexpr char header[] = "# Kelvane parameter study";

const QList<std::pair<Combination, QString>>& combinationWords()
{
    static const QList<std::pair<Combination, QString>> words{
        {Combination::Grid, QStringLiteral("grid")},
        {Combination::OneAtATime, QStringLiteral("one-at-a-time")},
        {Combination::Paired, QStringLiteral("paired")},
    };
    return words;
}

const QList<std::pair<Statistic, QString>>& statisticWords()
{
    static const QList<std::pair<Statistic, QString>> words{
        {Statistic::Max, QStringLiteral("max")},       {Statistic::Min, QStringLiteral("min")},
        {Statistic::MaxAbs, QStringLiteral("maxabs")}, {Statistic::Mean, QStringLiteral("mean")},
        {Statistic::Last, QStringLiteral("last")},
    };
    return words;
}

const QList<std::pair<TabulationOptions::Table, QString>>& tableWords()
{
    static const QList<std::pair<TabulationOptions::Table, QString>> words{
        {TabulationOptions::Table::Static, QStringLiteral("static")},
        {TabulationOptions::Table::TimeSeries, QStringLiteral("time")},
        {TabulationOptions::Table::Snapshot, QStringLiteral("snap")},
    };
    return words;
}

// A value missing from the table falls back to the first word, so an out-of-range Combination
// would be written as "grid".
template <typename T> QString wordOf(const QList<std::pair<T, QString>>& words, T value)
{
    for (const auto& [v, word] : words) {
        if (v == value)
            return word;
    }
    return words.first().second;
}

// Matching is exact and case-sensitive, so "Grid" is not recognised; on failure value is left as
// it was.
template <typename T> bool valueOf(const QList<std::pair<T, QString>>& words, const QString& word, T& value)
{
    for (const auto& [v, w] : words) {
        if (w == word) {
            value = v;
            return true;
        }
    }
    return false;
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

bool isName(const QString& name)
{
    // Accepts ASCII letters, digits and the underscore, and no digit in first place: "T_1" passes,
    // while "1T", "" and any name with a non-ASCII letter fail.
    if (name.isEmpty() || name[0].isDigit())
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            return false;
    }
    return true;
}

// "figure = max T" or "figure = max T block 2".
bool readFigure(const QString& value, FigureChoice& figure)
{
    // Skipping empty parts lets "max   T" read as "max T"; because of this, a column name can
    // never hold a space.
    const QStringList words = value.split(u' ', Qt::SkipEmptyParts);
    // Two words give a figure over all blocks. Four words must be statistic, column, "block", n,
    // as in "mean Sn block 2".
    if (words.size() != 2 && words.size() != 4)
        return false;
    if (!statisticFromWord(words[0], figure.statistic))
        return false;
    figure.column = words[1];
    figure.block = 0;
    if (words.size() == 4) {
        bool ok = false;
        figure.block = words[3].toInt(&ok);
        // A failed toInt leaves ok false, and "block 0" is refused because 0 stands for all
        // blocks, which is written with two words.
        return words[2] == QLatin1String("block") && ok && figure.block > 0;
    }
    return true;
}

} // namespace

QString combinationWord(Combination combination)
{
    return wordOf(combinationWords(), combination);
}

QString statisticWord(Statistic statistic)
{
    return wordOf(statisticWords(), statistic);
}

bool statisticFromWord(const QString& word, Statistic& statistic)
{
    return valueOf(statisticWords(), word, statistic);
}

QString FigureChoice::caption() const
{
    QString text = statisticWord(statistic) + u' ' + column;
    if (block > 0)
        text += QStringLiteral(" (block %1)").arg(block);
    return text;
}

bool StudyDefinition::operator==(const StudyDefinition& other) const
{
    const auto sameTabulation = [](const TabulationOptions& a, const TabulationOptions& b) {
        // Only these six fields of the tabulation options take part in the comparison.
        return a.table == b.table && a.global == b.global && a.totals == b.totals && a.pounds == b.pounds &&
               a.feet == b.feet && a.symbols == b.symbols;
    };
    return problem == other.problem && combination == other.combination && choices == other.choices &&
           sameTabulation(tabulation, other.tabulation) && figures == other.figures;
}

QByteArray writeStudyText(const StudyDefinition& study, const QString& studyFolder)
{
    const QDir folder(studyFolder);
    // With folder /w/beam-study, problem /w/beam.cab is written as "../beam.cab". Problem
    // /x/beam.cab would give "../../x/beam.cab", so the absolute path is written instead; a path
    // with no relative form, such as one on another drive, also stays absolute.
    QString problem = folder.relativeFilePath(study.problem);
    if (problem.startsWith(QLatin1String("../../")) || QDir::isAbsolutePath(problem))
        problem = study.problem;
    QStringList lines{QString::fromLatin1(header)};
    lines << QStringLiteral("problem = ") + problem;
    lines << QStringLiteral("combination = ") + combinationWord(study.combination);
    for (const ParameterChoice& choice : study.choices) {
        // Blank choices are not written. simplified() folds the text's whitespace and newlines
        // into single spaces, so each choice stays on one line.
        if (!choice.text.trimmed().isEmpty())
            lines << QStringLiteral("values %1 = %2 %3")
                         .arg(choice.name, valueKindWord(choice.kind), choice.text.simplified());
    }
    const TabulationOptions& t = study.tabulation;
    lines << QStringLiteral("table = ") + wordOf(tableWords(), t.table);
    lines << QStringLiteral("frame = ") + (t.global ? QStringLiteral("global") : QStringLiteral("local"));
    lines << QStringLiteral("totals = ") + yesNo(t.totals);
    lines << QStringLiteral("pounds = ") + yesNo(t.pounds);
    lines << QStringLiteral("feet = ") + yesNo(t.feet);
    lines << QStringLiteral("variables = ") + t.symbols.join(u' ');
    for (const FigureChoice& figure : study.figures) {
        QString line = QStringLiteral("figure = %1 %2").arg(statisticWord(figure.statistic), figure.column);
        if (figure.block > 0)
            line += QStringLiteral(" block %1").arg(figure.block);
        lines << line;
    }
    // Every line, the last one included, ends in CRLF.
    return (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8();
}

QString readStudyText(const QByteArray& bytes, const QString& studyFolder, StudyDefinition& study)
{
    // Binary content is refused before any line is split, so no message quotes a line of bytes.
    if (bytes.contains('\0') || !QUtf8StringView(bytes).isValidUtf8())
        return QStringLiteral("this is not a study file: it holds binary data");
    StudyDefinition read;
    // Splitting on '\n' alone also handles CRLF files, since trimmed() below strips the '\r' left
    // at the end of each line.
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    bool sawProblem = false;
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const auto bad = [&] {
            return QStringLiteral("line %1 of the study is not understood: %2").arg(n + 1).arg(line);
        };
        // Only the first '=' splits the line, so a value may itself hold '='.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            return bad();
        // simplified() lets "values   L" match the "values " prefix just as "values L" does.
        const QString key = line.left(equals).simplified();
        const QString value = line.mid(equals + 1).trimmed();
        bool ok = true;
        if (key == QLatin1String("problem")) {
            // A relative path is resolved against the study folder and an absolute one is kept;
            // cleanPath removes the "..". An empty value leaves sawProblem false. A repeated key
            // overrides the earlier one.
            read.problem = QDir::cleanPath(QDir(studyFolder).absoluteFilePath(value));
            sawProblem = !value.isEmpty();
        } else if (key == QLatin1String("combination")) {
            ok = valueOf(combinationWords(), value, read.combination);
        } else if (key.startsWith(QLatin1String("values "))) {
            ParameterChoice choice;
            // 7 is the length of "values ", so what is left is the parameter name.
            choice.name = key.mid(7).trimmed();
            const qsizetype blank = value.indexOf(u' ');
            // The first word of the value is the kind and the rest is the text; a value with no
            // blank, or starting with one, fails. The choice is appended even on failure, but
            // bad() then returns, and read is thrown away.
            ok = isName(choice.name) && blank > 0 && valueKindFromWord(value.left(blank), choice.kind);
            choice.text = value.mid(blank + 1).trimmed();
            read.choices.append(choice);
        } else if (key == QLatin1String("table")) {
            ok = valueOf(tableWords(), value, read.tabulation.table);
        } else if (key == QLatin1String("frame")) {
            ok = value == QLatin1String("global") || value == QLatin1String("local");
            // The flag is set even for a bad word; that does no harm, because the line fails and
            // the definition is discarded.
            read.tabulation.global = value == QLatin1String("global");
        } else if (key == QLatin1String("totals") || key == QLatin1String("pounds") ||
                   key == QLatin1String("feet")) {
            ok = value == QLatin1String("yes") || value == QLatin1String("no");
            bool& flag = key == QLatin1String("totals")   ? read.tabulation.totals
                         : key == QLatin1String("pounds") ? read.tabulation.pounds
                                                          : read.tabulation.feet;
            flag = value == QLatin1String("yes");
        } else if (key == QLatin1String("variables")) {
            read.tabulation.symbols = value.split(u' ', Qt::SkipEmptyParts);
        } else if (key == QLatin1String("figure")) {
            FigureChoice figure;
            ok = readFigure(value, figure);
            read.figures.append(figure);
        } else {
            ok = false;
        }
        if (!ok)
            return bad();
    }
    // The caller's definition is changed only here, after every line has been read without error.
    if (!sawProblem)
        return QStringLiteral("the study names no problem file");
    study = read;
    return QString();
}

QString studyFilter()
{
    // Pairs of description and pattern, separated by "|".
    return QStringLiteral("Parameter Studies (*.study)|*.study|All Files (*.*)|*.*");
}

} // namespace kelvane
