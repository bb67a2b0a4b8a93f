// The shared list order, on a collator kept for the locale in force.
#include "common/ListOrder.h"

#include <QCollator>
#include <algorithm>

#include "platform/Clock.h"

namespace {

// Building a collator costs far more than a comparison; keep one until the locale changes.
const QCollator& collator()
{
    static QCollator collator;
    static QString localeName;
    static bool ready = false;
    const QLocale locale = Clock::instance().locale();
    if (!ready || locale.name() != localeName) {
        collator = QCollator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(false);
        localeName = locale.name();
        ready = true;
    }
    return collator;
}

} // namespace

const QCollator& ListCollator() { return collator(); }

int CompareListTexts(const QString& a, const QString& b) { return collator().compare(a, b); }

void SortListTexts(QStringList& texts)
{
    const QCollator& c = collator();
    std::stable_sort(texts.begin(), texts.end(), [&c](const QString& a, const QString& b) { return c.compare(a, b) < 0; });
}

qsizetype ListInsertPosition(const QStringList& sorted, const QString& text)
{
    const QCollator& c = collator();
    const auto it = std::upper_bound(sorted.begin(), sorted.end(), text,
                                     [&c](const QString& a, const QString& b) { return c.compare(a, b) < 0; });
    return it - sorted.begin();
}
