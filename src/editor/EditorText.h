// Small helpers that the editor's files share: a text of the language file's Interface
// section, language texts with their written line breaks, the texts of a list, the pieces of a
// list typed as one text, and the colours of a control.
#pragma once

#include <QColor>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QString>
#include <QStringList>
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

// The texts of a list's items, first to last; none without a list.
inline QStringList ListItems(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; list && i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// The pieces of a list typed as one text: cut at ";" (and at "," too when commas is set), each
// trimmed, empty ones dropped, repeats kept.
inline QStringList ListPieces(const QString& text, bool commas)
{
    QStringList pieces;
    for (const QString& piece : (commas ? QString(text).replace(u',', u';') : text).split(u';')) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces << trimmed;
    }
    return pieces;
}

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
