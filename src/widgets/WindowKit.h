// The window kit: what every window uses to lay out and drive its controls the way the program
// expects. Geometry is kept in twips at a fixed 15 twips to a pixel (never read from the screen);
// controls that share a name and differ by index live in a ControlArray; Enabled and Visible mean
// a control's own flag, whatever its parents; and an OptionGroup is a set of option buttons that
// may have none selected and reports a change of selection once; OneWindow holds the one open
// window of a kind.
#pragma once

#include <QButtonGroup>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRadioButton>
#include <QRect>
#include <QWidget>
#include <functional>
#include <map>
#include <utility>


inline constexpr int TwipsPerPixel = 15;

// The font of every window: Liberation Sans 8 pt, whose widths are those of the face the
// windows were laid out for, or the system's font where it is not installed.
QFont InterfaceFont();
// Liberation Sans 8 pt, installed or not: what InterfaceFont() is where it is installed, known
// without asking fontconfig.
QFont DesignInterfaceFont();
// Makes InterfaceFont() the application's font; call once after the QApplication is made. The
// windows made before take it too.
void ApplyInterfaceFont();

// Twips to pixels, rounded to the nearest pixel: Twips(1440) is 96.
constexpr int Twips(int twips)
{
    return twips >= 0 ? (twips + TwipsPerPixel / 2) / TwipsPerPixel : -((-twips + TwipsPerPixel / 2) / TwipsPerPixel);
}
constexpr int PixelsToTwips(int pixels) { return pixels * TwipsPerPixel; }

// A rectangle given in twips, in pixels.
QRect TwipsRect(int left, int top, int width, int height);
// Places a widget by a rectangle in twips (relative to its parent, or on the screen for a window).
void PlaceTwips(QWidget* widget, int left, int top, int width, int height);
// The widget's place and size in twips (left, top, width, height).
QRect GeometryTwips(const QWidget* widget);

// The caption a control shows: a menu item's or menu's text, a label's, a button's or box's
// caption, a frame's title; empty for any other control.
QString ControlCaption(const QObject* control);

// The control's own Enabled flag: false only when the control itself was disabled, not when a
// frame or window around it was.
bool ControlEnabled(const QWidget* control);
// The control's own Visible flag: false only when the control itself was hidden; a control on a
// window that is not shown yet, or inside a hidden frame, is still Visible.
bool ControlVisible(const QWidget* control);

// Controls of one name told apart by an index, which need not be contiguous ("txtIPTC(5)").
// The array does not own its controls (their parent window does); a deleted control drops out.
template <typename T>
class ControlArray {
public:
    // The control also carries its index as its property "Index", so that an event filter or a
    // test tool that meets the control can name it ("optKeepOriginalIPTC(2)").
    void add(int index, T* control)
    {
        control->setProperty("Index", index);
        controls_[index] = control;
    }
    void remove(int index) { controls_.erase(index); }
    // The control at the index, or nullptr when there is none.
    T* at(int index) const
    {
        const auto it = controls_.find(index);
        return it == controls_.end() ? nullptr : it->second.data();
    }
    T* operator[](int index) const { return at(index); }
    bool contains(int index) const { return at(index) != nullptr; }
    // The indexes in use, ascending.
    QList<int> indexes() const
    {
        QList<int> result;
        for (const auto& [index, control] : controls_)
            if (control)
                result << index;
        return result;
    }
    int lowerBound() const { const QList<int> i = indexes(); return i.isEmpty() ? -1 : i.first(); }
    int upperBound() const { const QList<int> i = indexes(); return i.isEmpty() ? -1 : i.last(); }
    qsizetype count() const { return indexes().size(); }
    // The index of a control of the array, or -1.
    int indexOf(const QObject* control) const
    {
        for (const auto& [index, c] : controls_)
            if (c && c.data() == control)
                return index;
        return -1;
    }
    // Connects a signal of every control to a handler that takes the control's index
    // (signal arguments are dropped): arr.connectEach(&QLineEdit::textChanged, this, [this](int i) {...}).
    template <typename Signal, typename Handler>
    void connectEach(Signal signal, QObject* context, Handler handler) const
    {
        for (const auto& [index, control] : controls_)
            if (control)
                QObject::connect(control.data(), signal, context, [handler, i = index] { handler(i); });
    }

private:
    std::map<int, QPointer<T>> controls_;
};

// Option buttons of which at most one is selected, and possibly none. value() is the index of the
// selected button or -1. A change of selection, by the user or by setValue, emits changed(index)
// once; setting the value it already has emits nothing, and clearing the selection emits nothing
// (an option button reports only being selected).
class OptionGroup : public QObject {
    Q_OBJECT
public:
    explicit OptionGroup(QObject* parent = nullptr);
    void add(int index, QRadioButton* button);
    QRadioButton* button(int index) const { return buttons_.at(index); }
    const ControlArray<QRadioButton>& buttons() const { return buttons_; }
    int value() const { return value_; }
    // Selects the button of the index; -1 (or an index without a button) leaves none selected.
    void setValue(int index);

signals:
    void changed(int index);

private:
    void buttonToggled(int index, bool on);

    QButtonGroup group_;
    ControlArray<QRadioButton> buttons_;
    int value_ = -1;
};

// Makes owner's window the transient parent of a top-level window (kept above it, centred on
// it) without making it a Qt child, so that disabling the owner leaves the window usable; the
// window is deleted when its owner goes.
void SetTransientOwner(QWidget* window, QWidget* owner);

// Shows a window, or brings an open one, in front of the others with the focus.
void ShowInFront(QWidget* window);

// How a window made by OneWindow::show first appears: in front with the focus, or shown as the
// window system places new windows (a chooser opened beside the field being typed in).
enum class FirstShow { InFront, Plain };

// The one open window of a kind. Opening the kind again brings the open window forward instead of
// making a second; once that window is gone (closed and deleted, or deleted with its owner) the
// next opening makes a new one. Every kind has its own holder, shared by the whole program.
template <class Window>
class OneWindow {
public:
    // The open window of the kind, or nullptr.
    static Window* open() { return held().data(); }
    // Makes the window the open one of its kind: for a window that is the open one from its
    // constructor on.
    static void hold(Window* window) { held() = window; }
    // The window is no longer the open one (it is being torn down, or closed and waiting for
    // its deletion); another window of the kind is left as it is.
    static void release(const Window* window)
    {
        if (held().data() == window)
            held() = nullptr;
    }
    // The open window; or a new one: build() makes it, it becomes the open one, and then
    // load(window) runs, so that its load step already finds it as the open one.
    template <class Build, class Load>
    static Window* openOrMake(Build&& build, Load&& load)
    {
        if (Window* window = open())
            return window;
        Window* window = std::forward<Build>(build)();
        hold(window);
        std::invoke(std::forward<Load>(load), window);
        return window;
    }
    template <class Build>
    static Window* openOrMake(Build&& build)
    {
        return openOrMake(std::forward<Build>(build), [](Window*) {});
    }
    // Brings the open window in front with the focus; or makes one as openOrMake does and shows
    // it as first says.
    template <class Build, class Load>
    static Window* show(Build&& build, Load&& load, FirstShow first = FirstShow::InFront)
    {
        const bool wasOpen = open() != nullptr;
        Window* window = openOrMake(std::forward<Build>(build), std::forward<Load>(load));
        if (wasOpen || first == FirstShow::InFront)
            ShowInFront(window);
        else
            window->show();
        return window;
    }
    template <class Build>
    static Window* show(Build&& build)
    {
        return show(std::forward<Build>(build), [](Window*) {});
    }

private:
    static QPointer<Window>& held()
    {
        static QPointer<Window> window;
        return window;
    }
};

// The free text that the program keeps on a control (its Tag): the editor's panels and tree
// nodes are found by it, template fields carry their directives in it.
QString ControlTag(const QObject* control);
void SetControlTag(QObject* control, const QString& tag);
