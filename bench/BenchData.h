#pragma once

#include <QByteArray>
#include <QString>

namespace kelvane::bench {

// The inputs of the cases, made up here so that every run measures the same bytes.

// A problem file of lineCount CR LF lines of 50 characters each (400,000 lines: about 20 MB).
QByteArray problemFileBytes(int lineCount);

// Text of lineCount LF lines in which word occurs once per line as a whole word.
QString textWithMatches(int lineCount, const QString& word);

// A keyword help file of about sizeBytes with the entry ":keyword" near its end.
QByteArray helpFileBytes(qsizetype sizeBytes, const QString& keyword);

// An object database with the given numbers of sections and objects, four body lines per object.
QByteArray databaseBytes(int sectionCount, int objectCount, const QString& kind);

// A tabulator table of about sizeBytes, CR LF lines.
QByteArray tableBytes(qsizetype sizeBytes);

// The sample problem of samplesDir again and again, as it stands, to about sizeBytes; a small problem of
// its own when the sample cannot be read.
QByteArray repeatedSampleProblem(const QString& samplesDir, qsizetype sizeBytes);

// Short LF lines, lineCount of them.
QString manyLines(int lineCount);

// The floor of a case that shows a file: reading it whole and decoding it, timed; the text is left in
// decoded so that it is not freed within the time.
double timeReadAndDecode(const QString& path, QString& decoded);

// Writes bytes to path; false when that fails.
bool writeBytes(const QString& path, const QByteArray& bytes);

} // namespace kelvane::bench
