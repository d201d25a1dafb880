#include "study/ParameterValues.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace kelvane {

namespace {

// value = units / 10^scale, scale >= 0.
struct Decimal
{
    qint64 units = 0;
    int scale = 0;
};

constexpr int maxScale = 15;
constexpr qint64 maxUnits = qint64(1) << 53;

bool multiplyChecked(qint64& value, qint64 factor)
{
    if (value != 0 && std::llabs(value) > maxUnits / factor)
        return false;
    value *= factor;
    return true;
}

qint64 powerOfTen(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

bool parseDecimal(QStringView text, Decimal& out)
{
    if (!isNumberText(text))
        return false;
    qsizetype i = 0;
    bool negative = false;
    if (text[i] == u'+' || text[i] == u'-')
        negative = text[i++] == u'-';
    qint64 units = 0;
    int scale = 0;
    bool fraction = false;
    for (; i < text.size() && text[i] != u'e' && text[i] != u'E'; ++i) {
        if (text[i] == u'.') {
            fraction = true;
            continue;
        }
        if (!multiplyChecked(units, 10))
            return false;
        units += text[i].unicode() - u'0';
        if (units > maxUnits)
            return false;
        if (fraction)
            ++scale;
    }
    if (i < text.size()) {
        bool ok = false;
        const int exponent = text.sliced(i + 1).toInt(&ok);
        if (!ok || std::abs(exponent) > 2 * maxScale)
            return false;
        scale -= exponent;
    }
    while (scale < 0) {
        if (!multiplyChecked(units, 10))
            return false;
        ++scale;
    }
    // Trailing zeros of the fraction say nothing about the value.
    while (scale > 0 && units % 10 == 0) {
        units /= 10;
        --scale;
    }
    if (scale > maxScale)
        return false;
    out = {negative ? -units : units, scale};
    return true;
}

bool rescale(Decimal& d, int scale)
{
    if (!multiplyChecked(d.units, powerOfTen(scale - d.scale)))
        return false;
    d.scale = scale;
    return true;
}

QString decimalText(qint64 units, int scale)
{
    const bool negative = units < 0;
    QString digits = QString::number(std::llabs(units));
    if (scale > 0) {
        if (digits.size() <= scale)
            digits.prepend(QString(scale - digits.size() + 1, u'0'));
        digits.insert(digits.size() - scale, u'.');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        if (digits.endsWith(u'.'))
            digits.chop(1);
    }
    return negative && digits != QLatin1String("0") ? u'-' + digits : digits;
}

QStringList fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return {};
}

QStringList splitList(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

QStringList expandRange(const QString& text, QString* error)
{
    const QStringList parts = text.split(u':');
    if (parts.size() != 3)
        return fail(error, QStringLiteral("a range is first:step:last, such as 100:25:200"));
    Decimal first, step, last;
    if (!parseDecimal(parts[0].trimmed(), first) || !parseDecimal(parts[1].trimmed(), step) ||
        !parseDecimal(parts[2].trimmed(), last))
        return fail(error, QStringLiteral("a range is three numbers first:step:last, such as 100:25:200"));
    const int scale = std::max({first.scale, step.scale, last.scale});
    if (!rescale(first, scale) || !rescale(step, scale) || !rescale(last, scale))
        return fail(error, QStringLiteral("the numbers of the range are too long"));
    if (step.units == 0)
        return fail(error, QStringLiteral("the step of a range may not be 0"));
    if ((last.units - first.units) != 0 && ((last.units - first.units) > 0) != (step.units > 0))
        return fail(error, QStringLiteral("the step of the range leads away from its last value"));
    const qint64 count = (last.units - first.units) / step.units + 1;
    if (count > maxParameterValues)
        return fail(error, QStringLiteral("the range has more than %1 values").arg(maxParameterValues));
    QStringList values;
    values.reserve(count);
    for (qint64 n = 0; n < count; ++n)
        values.append(decimalText(first.units + n * step.units, scale));
    return values;
}

QStringList expandPoints(const QString& text, QString* error)
{
    const QStringList parts = splitList(text);
    bool countOk = parts.size() == 3;
    const qint64 count = countOk ? parts[2].toLongLong(&countOk) : 0;
    if (!countOk || !isNumberText(parts[0]) || !isNumberText(parts[1]) || count < 1)
        return fail(error, QStringLiteral("points are first, last and how many, such as 100, 200, 5"));
    if (count > maxParameterValues)
        return fail(error, QStringLiteral("there are more than %1 points").arg(maxParameterValues));
    if (count == 1)
        return {parts[0]};
    const double first = parts[0].toDouble();
    const double last = parts[1].toDouble();
    QStringList values;
    values.reserve(count);
    values.append(parts[0]);
    for (qint64 n = 1; n + 1 < count; ++n) {
        const double value = first + (last - first) * double(n) / double(count - 1);
        values.append(QString::number(value, 'g', 12));
    }
    values.append(parts[1]);
    return values;
}

} // namespace

QString valueKindWord(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Range:
        return QStringLiteral("range");
    case ValueKind::Points:
        return QStringLiteral("points");
    default:
        return QStringLiteral("list");
    }
}

bool valueKindFromWord(const QString& word, ValueKind& kind)
{
    for (const ValueKind k : {ValueKind::List, ValueKind::Range, ValueKind::Points}) {
        if (valueKindWord(k) == word) {
            kind = k;
            return true;
        }
    }
    return false;
}

bool isNumberText(QStringView text)
{
    const auto digit = [&text](qsizetype i) { return i < text.size() && text[i] >= u'0' && text[i] <= u'9'; };
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    for (; digit(i); ++i)
        ++digits;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        for (; digit(i); ++i)
            ++digits;
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    return i == text.size();
}

QStringList expandValues(ValueKind kind, const QString& text, QString* error)
{
    if (text.trimmed().isEmpty())
        return fail(error, QStringLiteral("no values given"));
    switch (kind) {
    case ValueKind::Range:
        return expandRange(text, error);
    case ValueKind::Points:
        return expandPoints(text, error);
    case ValueKind::List:
        break;
    }
    const QStringList values = splitList(text);
    for (const QString& value : values) {
        if (!isNumberText(value))
            return fail(error, QStringLiteral("\"%1\" is not a number").arg(value));
    }
    if (values.size() > maxParameterValues)
        return fail(error, QStringLiteral("the list has more than %1 values").arg(maxParameterValues));
    return values;
}

} // namespace kelvane
