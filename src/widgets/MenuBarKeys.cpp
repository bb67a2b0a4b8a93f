#include "widgets/MenuBarKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace {

// The application's own style with the bar's keyboard mode, in which the bar takes the arrows,
// Enter and Esc itself. The style marks a menu's title only while the menu is open; in
// keyboard mode the chosen title is marked the same way, or nothing would show where one is.
class MenuBarKeysStyle final : public QProxyStyle {
public:
    MenuBarKeysStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuBarItem && item && (item->state & State_Selected) && widget && widget->hasFocus()) {
            QStyleOptionMenuItem chosen(*item);
            chosen.state |= State_Sunken;
            QProxyStyle::drawControl(element, &chosen, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// The bar enters keyboard mode when its window sees the Alt key go down, with the Alt
// modifier, and up again with nothing between: the pair is handed to the window.
void TapAlt(QMenuBar* bar)
{
    QWidget* window = bar->window();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(window, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &up);
}

// An Alt tap in the bar's window. The bar takes a tap itself only when the press reports its
// modifiers as it expects, which some systems do not (X11): a tap the bar has not answered by
// the time the keys are handled is handed to it as F10 hands it.
class AltTapWatch final : public QObject {
public:
    explicit AltTapWatch(QMenuBar* bar) : QObject(bar), bar_(bar) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* target = qobject_cast<QWidget*>(watched);
            const auto* key = static_cast<QKeyEvent*>(event);
            // Only keys from the keyboard: not the pair handed to the bar here.
            if (!target || target->window() != bar_->window() || !event->spontaneous() || key->isAutoRepeat())
                break;
            if (event->type() == QEvent::KeyPress) {
                // A key event goes on to the parents of the control it was meant for: every
                // delivery of the press decides the same.
                altAlone_ = key->key() == Qt::Key_Alt;
                barHadKeys_ = bar_->hasFocus();
            } else if (altAlone_ && key->key() == Qt::Key_Alt) {
                altAlone_ = false;
                QMetaObject::invokeMethod(this, [this, before = barHadKeys_] {
                    if (bar_->hasFocus() == before)
                        TapAlt(bar_);
                }, Qt::QueuedConnection);
            }
            break;
        }
        case QEvent::ShortcutOverride:
            // Alt with another key, which a shortcut may take before any control sees it.
            if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Alt)
                altAlone_ = false;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::FocusOut:
        case QEvent::WindowDeactivate:
            altAlone_ = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QMenuBar* bar_;
    bool altAlone_ = false;
    bool barHadKeys_ = false;
};

} // namespace

void InstallMenuBarKeys(QMenuBar* bar)
{
    auto* style = new MenuBarKeysStyle;
    style->setParent(bar);
    bar->setStyle(style);
    new AltTapWatch(bar);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar->window());
    f10->setContext(Qt::WindowShortcut);
    QObject::connect(f10, &QShortcut::activated, bar, [bar] { TapAlt(bar); });
}

