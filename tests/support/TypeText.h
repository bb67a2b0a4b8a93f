// Types a text into a control key by key, as a keyboard does: each character is pressed and
// released with its key code and its text. QTest's own keyClicks takes ASCII letters only.
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

inline void TypeText(QWidget* control, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, control, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}
