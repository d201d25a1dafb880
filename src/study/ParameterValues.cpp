/*
 * Checks and expands the value texts of one study parameter. A range is stepped exactly:
 * parseDecimal reads each bound into a Decimal (integer units over a power of ten, at most 2^53
 * units and 15 decimal places), rescale brings the three to one scale, integer division gives the
 * count, and decimalText writes each units value back as the shortest decimal text. Points keep
 * the two typed ends and compute the inner values in double. List entries are kept as typed once
 * isNumberText accepts each one.
 */
#include "study/ParameterValues.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace kelvane {

namespace {

// value = units / 10^scale, scale >= 0.
struct Decimal
{
    // parseDecimal and rescale keep this within ±maxUnits, so differences and stepped values in
    // expandRange stay well inside qint64.
    qint64 units = 0;
    int scale = 0;
};

// Most decimal places a value may keep once trailing zeros are dropped.
constexpr int maxScale = 15;
// 2^53, the largest magnitude up to which a double holds every integer exactly.
constexpr qint64 maxUnits = qint64(1) << 53;

bool multiplyChecked(qint64& value, qint64 factor)
{
    // Refuses any product beyond maxUnits, and factor must be positive. A zero value always
    // passes. Example: 10^15 times 10 fails, because 10^15 exceeds maxUnits / 10 =
    // 900719925474099.
    if (value != 0 && std::llabs(value) > maxUnits / factor)
        return false;
    value *= factor;
    return true;
}

// Callers pass n from 0 to maxScale, so 10^15 is the largest result and fits.
qint64 powerOfTen(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// [+-]0x followed by hexadecimal digits: the length of the sign, or -1 when text is not one.
qsizetype hexPrefixEnd(QStringView text)
{
    // Returns 0 for an unsigned text and 1 for a signed one. At least one digit must follow "0x",
    // so "0x" alone gives -1.
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    if (text.size() < i + 3 || text[i] != u'0' || (text[i + 1] != u'x' && text[i + 1] != u'X'))
        return -1;
    for (qsizetype d = i + 2; d < text.size(); ++d) {
        const char16_t c = text[d].unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return -1;
    }
    return i;
}

bool parseHex(QStringView text, qsizetype signLength, qint64& out)
{
    bool ok = false;
    // hexPrefixEnd has already checked the digits. toLongLong fails when the value overflows
    // qint64, and any value above maxUnits is refused as well.
    const qint64 value = text.sliced(signLength + 2).toLongLong(&ok, 16);
    if (!ok || value > maxUnits)
        return false;
    out = signLength > 0 && text[0] == u'-' ? -value : value;
    return true;
}

bool parseDecimal(QStringView text, Decimal& out)
{
    // The loop below therefore sees only digits, at most one point, and an exponent after e.
    if (!isNumberText(text))
        return false;
    if (const qsizetype sign = hexPrefixEnd(text); sign >= 0) {
        out.scale = 0;
        return parseHex(text, sign, out.units);
    }
    qsizetype i = 0;
    bool negative = false;
    if (text[i] == u'+' || text[i] == u'-')
        negative = text[i++] == u'-';
    qint64 units = 0;
    int scale = 0;
    bool fraction = false;
    // Every digit multiplies units by 10, and only digits after the point raise scale. Example:
    // "1.50e2" gives units 150 and scale 2.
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
        // The exponent is limited to ±30, which keeps the scale loop short. "1.50e2" ends with
        // scale 0.
        const int exponent = text.sliced(i + 1).toInt(&ok);
        if (!ok || std::abs(exponent) > 2 * maxScale)
            return false;
        scale -= exponent;
    }
    // A negative scale is folded into units. Example: "3e2" gives units 300 and scale 0.
    while (scale < 0) {
        if (!multiplyChecked(units, 10))
            return false;
        ++scale;
    }
    // Trailing zeros of the fraction say nothing about the value.
    while (scale > 0 && units % 10 == 0) {
        // Example: "2.50" gives units 250 and scale 2, which becomes units 25 and scale 1.
        units /= 10;
        --scale;
    }
    // The check comes after stripping, so trailing zeros alone never push a value past 15 places.
    if (scale > maxScale)
        return false;
    out = {negative ? -units : units, scale};
    return true;
}

bool rescale(Decimal& d, int scale)
{
    // Callers pass the largest of the scales, so the power is never negative.
    if (!multiplyChecked(d.units, powerOfTen(scale - d.scale)))
        return false;
    d.scale = scale;
    return true;
}

// Example: units 5 at scale 1 is padded to "05" and becomes "0.5". Units 100 at scale 2 becomes
// "1.00", then "1." and then "1".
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
    // Any run of commas, semicolons and whitespace separates entries, and empty pieces are
    // dropped.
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
    // One common scale turns the steps into integer arithmetic. Example: 0.1:0.1:0.5 becomes 1:1:5
    // at scale 1.
    const int scale = std::max({first.scale, step.scale, last.scale});
    if (!rescale(first, scale) || !rescale(step, scale) || !rescale(last, scale))
        return fail(error, QStringLiteral("the numbers of the range are too long"));
    if (step.units == 0)
        return fail(error, QStringLiteral("the step of a range may not be 0"));
    // When first equals last, any nonzero step passes and gives one value.
    if ((last.units - first.units) != 0 && ((last.units - first.units) > 0) != (step.units > 0))
        return fail(error, QStringLiteral("the step of the range leads away from its last value"));
    // Division truncates, so the values stop at the last step not past last. Example: 100:30:200
    // gives 100, 130, 160 and 190.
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
    // The count must be a plain decimal integer.
    const qint64 count = countOk ? parts[2].toLongLong(&countOk) : 0;
    if (!countOk || !isNumberText(parts[0]) || !isNumberText(parts[1]) || count < 1)
        return fail(error, QStringLiteral("points are first, last and how many, such as 100, 200, 5"));
    if (count > maxParameterValues)
        return fail(error, QStringLiteral("there are more than %1 points").arg(maxParameterValues));
    // With one point, only the first value is returned as typed, though both texts must still be
    // numbers.
    if (count == 1)
        return {parts[0]};
    const double first = numberValue(parts[0]);
    const double last = numberValue(parts[1]);
    QStringList values;
    values.reserve(count);
    values.append(parts[0]);
    for (qint64 n = 1; n + 1 < count; ++n) {
        // Example: 100, 200, 5 gives inner values 125, 150 and 175, written with 12 significant
        // digits.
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
    // kind is left untouched when no word matches.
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
    if (hexPrefixEnd(text) >= 0)
        return true;
    // digit is false past the end of the text, so the scans below need no separate bounds check.
    const auto digit = [&text](qsizetype i) { return i < text.size() && text[i] >= u'0' && text[i] <= u'9'; };
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // Digits on both sides of the point are counted together, so ".5" and "5." pass but "." does
    // not.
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
        // An exponent needs a digit, so "1e" and "1e+" fail.
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    return i == text.size();
}

double numberValue(QStringView text)
{
    if (const qsizetype sign = hexPrefixEnd(text); sign >= 0) {
        double value = 0;
        for (const QChar c : text.sliced(sign + 2))
            value = value * 16 + QStringView(&c, 1).toInt(nullptr, 16);
        return sign > 0 && text[0] == u'-' ? -value : value;
    }
    return text.toDouble();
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
    // Every entry is checked before the count, so a non-number is reported first.
    if (values.size() > maxParameterValues)
        return fail(error, QStringLiteral("the list has more than %1 values").arg(maxParameterValues));
    return values;
}

} // namespace kelvane
