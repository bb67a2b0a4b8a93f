/*
 * Reads and writes the numbers of the small number boxes through the Clock's locale.
 * ReadTypedNumber turns the locale's decimal separator into ".", accepts only an optional sign,
 * digits and one point, then converts the text. TypedNumberText writes the shortest exact form
 * without group separators.
 */
#include "common/TypedNumber.h"

#include <QLocale>
#include <QRegularExpression>

#include "platform/Clock.h"

std::optional<double> ReadTypedNumber(const QString& text)
{
    QString t = text.trimmed();
    const QString separator = Clock::instance().locale().decimalPoint();
    if (separator != QStringLiteral("."))
        t.replace(separator, QStringLiteral("."));
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString TypedNumberText(double value)
{
    QLocale locale = Clock::instance().locale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}
