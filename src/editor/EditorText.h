// Small helpers that the editor's files share: a text of the language file's Interface
// section, language texts with their written line breaks, and the colours of a control.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <QWidget>

#include "common/LanguageTexts.h"

// A text of the Interface section, by key.
inline QString InterfaceText(const char* key) { return Txt(QStringLiteral("Interface/") + QLatin1String(key)); }

// Texts of the language file write a line break as the two characters "\n".
inline QString WithLineBreaks(const QString& text)
{
    return QString(text).replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
}

inline void SetForeColour(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

inline QColor ForeColour(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

// A box's background.
inline void SetBoxBackground(QWidget* box, const QColor& colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

// The editor's status line as its handlers write it: 8-point text in the given colour.
inline void SetStatusText(QLabel* status, const QString& text, const QColor& colour)
{
    QFont font = status->font();
    font.setPointSizeF(8);
    status->setFont(font);
    status->setText(text);
    SetForeColour(status, colour);
}
