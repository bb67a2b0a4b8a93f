// The window kit: twips, own Enabled/Visible flags and option groups that allow none selected.
#include "widgets/WindowKit.h"

#include <QWindow>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QFontDatabase>
#include <QRadioButton>
#include <QVariant>

QFont DesignInterfaceFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(8);
    return font;
}

QFont InterfaceFont()
{
    // Asked once a run: each question makes fontconfig substitute the name afresh.
    static const bool present = QFontDatabase::hasFamily(QStringLiteral("Liberation Sans"));
    return present ? DesignInterfaceFont() : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

void ApplyInterfaceFont()
{
    const QFont font = InterfaceFont();
    if (font == QApplication::font())
        return;
    QApplication::setFont(font);
    // Qt tells the windows of a new font only once its event loop runs.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QEvent change(QEvent::ApplicationFontChange);
        QApplication::sendEvent(window, &change);
    }
}

QString ControlCaption(const QObject* control)
{
    if (auto* action = qobject_cast<const QAction*>(control))
        return action->text();
    if (auto* menu = qobject_cast<const QMenu*>(control))
        return menu->title();
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(control))
        return frame->title();
    return QString();
}

QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}

// move() and pos() place a window's frame while resize() and size() give its inside, so a
// placement read back and applied again stays where it was.
void PlaceTwips(QWidget* widget, int left, int top, int width, int height)
{
    const QRect r = TwipsRect(left, top, width, height);
    widget->move(r.topLeft());
    widget->resize(r.size());
}

QRect GeometryTwips(const QWidget* widget)
{
    return QRect(PixelsToTwips(widget->pos().x()), PixelsToTwips(widget->pos().y()),
                 PixelsToTwips(widget->width()), PixelsToTwips(widget->height()));
}

// Qt marks a control disabled by its own setEnabled(false) with WA_ForceDisabled, and one
// disabled through a parent only with WA_Disabled.
bool ControlEnabled(const QWidget* control) { return !control->testAttribute(Qt::WA_ForceDisabled); }

// isHidden() is true only for a control hidden itself (or a window never shown).
bool ControlVisible(const QWidget* control) { return !control->isHidden(); }

OptionGroup::OptionGroup(QObject* parent) : QObject(parent)
{
    group_.setExclusive(true);
    connect(&group_, &QButtonGroup::idToggled, this, &OptionGroup::buttonToggled);
}

void OptionGroup::add(int index, QRadioButton* button)
{
    // The group, not the shared parent, decides which buttons exclude each other.
    button->setAutoExclusive(false);
    buttons_.add(index, button);
    group_.addButton(button, index);
    if (button->isChecked())
        buttonToggled(index, true);
}

void OptionGroup::setValue(int index)
{
    if (index == value_)
        return;
    if (QRadioButton* b = buttons_.at(index)) {
        b->setChecked(true); // the group reports it through buttonToggled
        return;
    }
    // An exclusive group refuses to have none checked, so it lets go for a moment.
    if (QRadioButton* current = buttons_.at(value_)) {
        group_.setExclusive(false);
        current->setChecked(false);
        group_.setExclusive(true);
    }
    value_ = -1;
}

void OptionGroup::buttonToggled(int index, bool on)
{
    if (on && index != value_) {
        value_ = index;
        emit changed(index);
    } else if (!on && index == value_) {
        value_ = -1; // unchecked from outside the group
    }
}

namespace {
const char* const TagProperty = "marbotaneTag";
}

QString ControlTag(const QObject* control) { return control->property(TagProperty).toString(); }
void SetControlTag(QObject* control, const QString& tag) { control->setProperty(TagProperty, tag); }

void SetTransientOwner(QWidget* window, QWidget* owner)
{
    QWidget* top = owner->window();
    top->winId();
    window->winId();
    window->windowHandle()->setTransientParent(top->windowHandle());
    QObject::connect(owner, &QObject::destroyed, window, [window] { delete window; });
}

void ShowInFront(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}
