#pragma once

#include <QString>
#include <QStringList>

namespace kelvane {

// How the user gives the values of one parameter.
enum class ValueKind {
    List,  // "100, 150, 200"
    Range, // "100:25:200": first, step, last
    Points // "100, 200, 5": n evenly spaced points from the first value to the second, both included
};

// "list", "range", "points": the words of the study file.
QString valueKindWord(ValueKind kind);
bool valueKindFromWord(const QString& word, ValueKind& kind);

// Whether text is one number as the problem language writes it: [+-]digits[.digits][e[+-]digits], or a
// hexadecimal integer [+-]0x1F as the preprocessor reads it.
bool isNumberText(QStringView text);

// The value of a number text (hexadecimal ones too); 0 for text that is not a number.
double numberValue(QStringView text);

// The values, as texts written into the cases: list entries as typed, ranges in exact decimal steps
// (0.1:0.1:0.5 ends at 0.5, never at 0.30000000000000004 or short of the end). An empty text and a
// message when the entry is not valid.
QStringList expandValues(ValueKind kind, const QString& text, QString* error = nullptr);

// Most values one parameter may take.
inline constexpr qsizetype maxParameterValues = 100000;

} // namespace kelvane
