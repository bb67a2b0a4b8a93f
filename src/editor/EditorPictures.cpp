/*
 * Draws the editor's small pictures with QPainter into transparent pixmaps, one drawing function
 * per picture kind, and caches each result by kind and pixel size. SetEditorPictures gives these
 * pixmaps to the editor's picture labels and tool buttons. Each picture is drawn at the size its
 * control has at that moment, so SetEditorPictures must run after the controls are placed and
 * bound to the editor's members. Tool buttons get their picture as an icon two pixels smaller than
 * the button on each side.
 */
#include "editor/EditorPictures.h"

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "editor/frmEditIPTC.h"

namespace {

// A rounded mark with a word in white, the word as large as the mark allows.
void DrawMark(QPainter& p, const QRectF& area, const QColor& colour, const QString& word)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setStretch(QFont::Condensed);
    const QRectF inside = area.adjusted(1.5, 1, -1.5, -1);
    // The font shrinks one pixel at a time from the inside height until the word fits the width.
    // For a 20 by 16 area the inside is 17 by 14, so sizes 14, 13 and down are tried until "IPTC"
    // is at most 17 pixels wide. If nothing fits, the size stays at 4.
    for (int pixels = int(inside.height()); pixels >= 4; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetricsF(font).horizontalAdvance(word) <= inside.width())
            break;
    }
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(inside, Qt::AlignCenter, word);
}

// "ab" above a tick: the spelling check.
void DrawSpelling(QPainter& p, const QRectF& area, bool enabled)
{
    const QColor ink = enabled ? QColor(30, 30, 30) : QColor(160, 160, 160);
    const QColor tick = enabled ? QColor(0, 140, 0) : QColor(175, 175, 175);
    QFont font(QStringLiteral("Liberation Serif"));
    // The letters take 55% of the height, at least 5 pixels, and are drawn within the top 60%,
    // which leaves the lower part to the tick.
    font.setPixelSize(qMax(5, int(area.height() * 0.55)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(area.left(), area.top(), area.width(), area.height() * 0.6), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("ab"));
    QPainterPath check;
    const qreal w = area.width(), h = area.height();
    check.moveTo(area.left() + w * 0.30, area.top() + h * 0.72);
    check.lineTo(area.left() + w * 0.50, area.top() + h * 0.92);
    check.lineTo(area.left() + w * 0.95, area.top() + h * 0.40);
    // The tick's stroke is an eighth of the height, but never thinner than 1.5 pixels.
    p.setPen(QPen(tick, qMax(1.5, h / 8.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(check);
}

// Three lines of a list and the arrow that opens it.
void DrawValueList(QPainter& p, const QRectF& area)
{
    const qreal w = area.width(), h = area.height();
    p.setPen(QPen(QColor(70, 70, 70), qMax(1.0, h / 12.0)));
    for (int line = 0; line < 3; ++line) {
        // The lines sit at 20%, 40% and 60% of the height across the left half; the arrow fills
        // the right part below them.
        const qreal y = area.top() + h * (0.2 + 0.2 * line);
        p.drawLine(QPointF(area.left() + w * 0.1, y), QPointF(area.left() + w * 0.55, y));
    }
    QPainterPath arrow;
    arrow.moveTo(area.left() + w * 0.62, area.top() + h * 0.55);
    arrow.lineTo(area.left() + w * 0.95, area.top() + h * 0.55);
    arrow.lineTo(area.left() + w * 0.785, area.top() + h * 0.85);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 160));
    p.drawPath(arrow);
}

void GiveIcon(QToolButton* button, EditorPicture picture)
{
    if (!button)
        return;
    // The button's frame keeps two pixels on each side.
    const QSize icon(qMax(8, button->width() - 4), qMax(8, button->height() - 4));
    button->setIconSize(icon);
    button->setIcon(QIcon(DrawEditorPicture(picture, icon)));
}

} // namespace

QPixmap DrawEditorPicture(EditorPicture picture, const QSize& size)
{
    // Every editor that opens shows the same few pictures on some two hundred buttons: each is
    // drawn once.
    static QHash<quint64, QPixmap> drawn;
    // The kind sits from bit 40 up, the width in bits 20 to 35 and the height in the low 16 bits,
    // so ValueList at 16 by 16 gives 4<<40 | 16<<20 | 16.
    const quint64 key = quint64(picture) << 40 | quint64(quint16(size.width())) << 20 | quint16(size.height());
    if (const auto it = drawn.constFind(key); it != drawn.cend())
        return *it;
    QPixmap pixmap(size);
    // The transparent fill lets the control's own background show around the rounded mark and
    // between the strokes.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    switch (picture) {
    case EditorPicture::Iim: DrawMark(p, area, QColor(0, 84, 150), QStringLiteral("IPTC")); break;
    case EditorPicture::Xmp: DrawMark(p, area, QColor(170, 30, 30), QStringLiteral("XMP")); break;
    case EditorPicture::SpellingEnabled: DrawSpelling(p, area, true); break;
    case EditorPicture::SpellingDisabled: DrawSpelling(p, area, false); break;
    case EditorPicture::ValueList: DrawValueList(p, area); break;
    }
    // The painter is ended before the pixmap is copied into the cache and returned.
    p.end();
    drawn.insert(key, pixmap);
    return pixmap;
}

void SetEditorPictures(frmEditIPTC& w)
{
    const auto fill = [](QLabel* box, EditorPicture picture) {
        if (box) {
            // Each label takes the pixmap at its placed size and centres it.
            box->setPixmap(DrawEditorPicture(picture, box->size()));
            box->setAlignment(Qt::AlignCenter);
        }
    };
    fill(w.ImageIPTC, EditorPicture::Iim);
    fill(w.ImageXMP, EditorPicture::Xmp);
    fill(w.picSpellCheckerEnabled, EditorPicture::SpellingEnabled);
    fill(w.picSpellCheckerDisabled, EditorPicture::SpellingDisabled);
    // Each control array is walked by its own indexes, so only fields that have such a button are
    // touched.
    for (int i : w.cmdSpellChecker.indexes())
        GiveIcon(w.cmdSpellChecker[i], EditorPicture::SpellingEnabled);
    for (int i : w.cmdSpellCheckerCustomized.indexes())
        GiveIcon(w.cmdSpellCheckerCustomized[i], EditorPicture::SpellingEnabled);
    GiveIcon(w.cmdSpellCheckerKeywordsList, EditorPicture::SpellingEnabled);
    GiveIcon(w.cmdSpellCheckerAll, EditorPicture::SpellingEnabled);
    for (int i : w.cmdPopupList.indexes())
        GiveIcon(w.cmdPopupList[i], EditorPicture::ValueList);
}
