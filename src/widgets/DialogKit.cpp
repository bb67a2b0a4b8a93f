/*
 * Builds the controls and window settings that the windows share. Made creates a control with its
 * caption, names it and places it through PlaceTwips; the button, check box, label and frame
 * makers all go through it, while the link and the report list are built by hand. StartFixedDialog
 * applies a FixedDialog in a set order (name, flags, size, captions, centring, deletion, owner),
 * so centring sees the final size. The colour setters write palette roles, and the caption setters
 * keep the design text whenever the language table gives an empty one.
 */
#include "widgets/DialogKit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "widgets/ClickLabel.h"
#include "widgets/WindowKit.h"

namespace {

// A control with its caption, named and placed in twips.
template <class Control>
Control* Made(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height)
{
    auto* control = new Control(caption, parent);
    control->setObjectName(QLatin1String(name));
    PlaceTwips(control, left, top, width, height);
    return control;
}

} // namespace

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                        int height)
{
    auto* button = Made<QPushButton>(parent, name, caption, left, top, width, height);
    // Not auto-default, so a button that gets focus does not become the dialog's default and take
    // the Enter key.
    button->setAutoDefault(false);
    return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, int left, int top, int width)
{
    // A check box is one line high, 255 twips, the same height a link gets.
    return Made<QCheckBox>(parent, name, caption, left, top, width, 255);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height)
{
    return Made<QLabel>(parent, name, caption, left, top, width, height);
}

ClickLabel* MakeLink(QWidget* parent, const char* name, const QString& caption, int left, int top, int width)
{
    auto* link = new ClickLabel(parent);
    link->setObjectName(QLatin1String(name));
    link->setText(caption);
    PlaceTwips(link, left, top, width, 255);
    // Blue while it can be followed; a disabled link keeps the greyed text of the style.
    QPalette p = link->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::WindowText, QColor(0, 0, 255));
    link->setPalette(p);
    QFont f = link->font();
    f.setUnderline(true);
    link->setFont(f);
    link->setCursor(Qt::PointingHandCursor);
    return link;
}

QTreeWidget* MakeReportList(QWidget* parent, const char* name, int columns)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    // Without root decoration the rows start at the left edge, with no room kept for expand marks.
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSortingEnabled(false);
    list->setColumnCount(columns);
    list->header()->setStretchLastSection(false);
    return list;
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height)
{
    return Made<QGroupBox>(parent, name, caption, left, top, width, height);
}

namespace {
void SetPaletteColour(QWidget* control, std::initializer_list<QPalette::ColorRole> roles, const QColor& colour)
{
    QPalette p = control->palette();
    for (const QPalette::ColorRole role : roles)
        p.setColor(role, colour);
    control->setPalette(p);
}
} // namespace

void SetTextColour(QWidget* control, const QColor& colour)
{
    // Sets both the role a label or frame draws text with and the role a text box or list uses, so
    // one call fits either kind.
    SetPaletteColour(control, {QPalette::WindowText, QPalette::Text}, colour);
}

void SetBackColour(QWidget* control, const QColor& colour)
{
    // Window colours labels and frames and Base colours text boxes and lists, as with the text
    // roles above.
    SetPaletteColour(control, {QPalette::Window, QPalette::Base}, colour);
    // Without this a plain widget does not fill its background, and the Window colour would not
    // show.
    control->setAutoFillBackground(true);
}

void SetRefusalLook(QLabel* label, bool bold)
{
    SetTextColour(label, QColor(255, 0, 0));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
}

void CentreOnScreen(QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the window stays where it is.
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // This uses the window's current size, so the window must already have it: a 600×400 window on
    // a 1920×1040 area at the origin has centre (959,519) and moves to (659,319).
    window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

void StartFixedDialog(QWidget* window, const FixedDialog& look)
{
    window->setObjectName(QLatin1String(look.name));
    window->setWindowFlags(look.flags);
    // Sizing comes before centring so that CentreOnScreen works from the final size.
    if (look.resizable)
        window->resize(Twips(look.widthTwips), Twips(look.heightTwips));
    else
        window->setFixedSize(Twips(look.widthTwips), Twips(look.heightTwips));
    if (!look.caption.isEmpty())
        window->setWindowTitle(look.caption);
    // This runs after the design caption, so a non-empty language text replaces it and an empty
    // one leaves it.
    if (look.captionKey)
        SetWindowCaption(window, look.captionKey);
    if (look.centred)
        CentreOnScreen(window);
    if (look.deleteOnClose)
        window->setAttribute(Qt::WA_DeleteOnClose);
    if (look.besideOwner)
        SetTransientOwner(window, look.besideOwner);
}

void SetWindowCaption(QWidget* window, const char* key)
{
    if (const QString text = Txt(QLatin1String(key)); !text.isEmpty())
        window->setWindowTitle(text);
}

void SetFrameTitle(QGroupBox* frame, const char* key)
{
    if (const QString text = Txt(QLatin1String(key)); !text.isEmpty())
        frame->setTitle(text);
}
