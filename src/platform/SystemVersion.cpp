// The system version from QSysInfo: the pretty product name and the kernel version.
#include "platform/SystemVersion.h"

#include <QRegularExpression>
#include <QSysInfo>

bool IsWindowsNT = true;
QString WindowsVersionText;

QString FormatSystemVersionText(const QString& prettyName, const QString& kernelVersion)
{
    // "6.1.0-18-amd64" -> 6, 1, 0: the leading number of each dotted part.
    const QStringList parts = kernelVersion.split(QLatin1Char('.'));
    auto number = [&parts](int i) {
        if (i >= parts.size())
            return 0;
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^\\d+")).match(parts[i]);
        return m.hasMatch() ? m.captured().toInt() : 0;
    };
    return prettyName + QStringLiteral(" v.") + QString::number(number(0)) + QLatin1Char('.') +
           QString::number(number(1)) + QStringLiteral(", Build ") + QString::number(number(2));
}

void ReadSystemVersion()
{
    IsWindowsNT = true;
    WindowsVersionText = FormatSystemVersionText(QSysInfo::prettyProductName(), QSysInfo::kernelVersion());
}
