// editor_dump: starts the program of a program folder with its main window hidden, opens the
// metadata editor on an image or a template as its openers do, runs actions on it, and prints
// the state of every control after the load and after each action (see README.md).
#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTimeZone>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <vector>

#include "common/EditorSession.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "editor/frmEditIPTC.h"
#include "editor/frmEditIPTCOptions.h"
#include "editor/frmFolder.h"
#include "editor/frmIPTCCustomizedFieldNames.h"
#include "editor/frmSpellCheck.h"
#include "editor/frmXMPCustomized.h"
#include "formats/ImageMetadata.h"
#include "mainwindow/SearchPanel.h"
#include "mainwindow/TemplateWindowsLink.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "templates/frmApplyTemplate.h"
#include "templates/frmQuickAddCaption.h"
#include "templates/frmTemplates.h"
#include "tools/ConsoleUi.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"
#include "widgets/TwipsLayout.h"
#include "widgets/WindowKit.h"
#include "widgets/cTooltip.h"

namespace {

// The answers queued by spell: actions, one for each spelling dialog to come.
QList<SpellAnswer>& SpellAnswers()
{
    // The queue is filled by spell: actions in RunAction and emptied by DriveModal, one answer for
    // each spelling dialog, in the order the actions were given. It lives for the whole run, and
    // answers that no dialog takes are left over unused.
    static QList<SpellAnswer> answers;
    return answers;
}

// A spelling dialog is printed as "[spell] word" and given the next queued answer (Close when
// none is left); other modal windows are not shown.
int DriveModal(QDialog* dialog)
{
    // Any dialog that is not a spelling dialog gets 0 as its result and is never shown.
    auto* spell = qobject_cast<frmSpellCheck*>(dialog);
    if (!spell)
        return 0;
    std::fprintf(stderr, "[spell] %s\n", qUtf8Printable(spell->word()));
    // With two spell: actions queued and three spelling dialogs opening, the first two dialogs get
    // those answers in order and the third gets Close with empty text.
    const SpellAnswer answer = SpellAnswers().isEmpty() ? SpellAnswer{SpellAnswer::Kind::Close, {}}
                                                        : SpellAnswers().takeFirst();
    spell->Give(answer);
    // The result the dialog holds after Give is handed back as though its own modal loop had ended
    // with it.
    return spell->result();
}

// The string is taken by value, so the caller's copy is unchanged. Carriage returns, line feeds
// and tabs become two-character escapes, so each property stays on one output line; "a", CR, LF,
// "b" prints as a\r\nb.
QString Escaped(QString text)
{
    return text.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n")).replace(u'\t', QStringLiteral("\\t"));
}
// Booleans print as True or False.
QString Flag(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }
// Only the red, green and blue parts are printed and alpha is dropped, so opaque red prints as
// 255,0,0.
QString Colour(const QColor& c) { return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue()); }

// Each dump line goes to stdout as owner.property=value. Only the value is escaped.
void Line(const QString& owner, const char* property, const QString& value)
{
    std::printf("%s.%s=%s\n", qUtf8Printable(owner), property, qUtf8Printable(Escaped(value)));
}

// An index below zero means the control is not part of an array. Name txtIPTC with index 5 prints
// as txtIPTC(5).
QString ControlName(const frmEditIPTC::Control& c)
{
    return c.index < 0 ? c.name : QStringLiteral("%1(%2)").arg(c.name).arg(c.index);
}

// The first cast that matches decides which text is used, and an object of any other type gives an
// empty string. A rich view gives its plain text here; its colours and weights are printed by
// DumpRuns.
QString Caption(QObject* o)
{
    if (auto* box = qobject_cast<TextBox*>(o))
        return box->text();
    if (auto* label = qobject_cast<QLabel*>(o))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(o))
        return button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(o))
        return frame->title();
    if (auto* rich = qobject_cast<QTextEdit*>(o))
        return rich->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(o))
        return combo->currentText();
    if (auto* action = qobject_cast<QAction*>(o))
        return action->text();
    return {};
}

// Runs of one colour and weight of a rich view, as "r,g,b|bold|text".
void DumpRuns(const QString& owner, const QTextEdit* rich)
{
    // n numbers the runs Run(0), Run(1) and so on. The colour starts as an invalid QColor, so the
    // first fragment always differs from it and triggers a flush of the still empty run, which
    // prints nothing.
    int n = 0;
    QString run;
    QColor colour;
    bool bold = false;
    // Only a non-empty run is printed, so an empty document prints no Run line, only SelStart.
    auto flush = [&] {
        if (!run.isEmpty())
            Line(owner, qPrintable(QStringLiteral("Run(%1)").arg(n++)), Colour(colour) + u'|' + Flag(bold) + u'|' + run);
        run.clear();
    };
    // Fragments of the same colour and weight join into one run even across blocks. For "ab" in
    // black followed by "cd" in bold red, this prints Run(0)=0,0,0|False|ab and then
    // Run(1)=255,0,0|True|cd.
    for (QTextBlock block = rich->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QColor c = f.charFormat().foreground().color();
            // Any weight of Bold or heavier counts as bold, so Black also prints True.
            const bool b = f.charFormat().fontWeight() >= QFont::Bold;
            if (c != colour || b != bold) {
                flush();
                colour = c;
                bold = b;
            }
            run += f.text();
        }
        // The line break is added to the run being collected, so it takes that run's colour. No
        // break is added after the last block.
        if (block.next().isValid())
            run += u'\n';
    }
    flush();
    // SelStart is the caret position counted in characters from the start of the document.
    Line(owner, "SelStart", QString::number(rich->textCursor().position()));
}

// Where the control is drawn, in twips: its design place while the control still stands there
// (the exact twips, which pixels cannot always hold), else the place the window gave it since
// (a picture sized to its image, a control moved by a resize).
QRect DrawnTwips(const QWidget* w)
{
    // The design rectangle is used only when converting it back to pixel edges gives exactly the
    // widget's current pixel geometry. A control with no valid design place, or one that has moved
    // since, is measured from its pixels instead.
    const QRect design = TwipsGeometry(w);
    if (design.isValid() && TwipsEdges(design.x(), design.y(), design.width(), design.height()) == w->geometry())
        return design;
    return GeometryTwips(w);
}

// A control of a window by its name, with its index when it belongs to a control array. Some
// windows name the controls of an array with their index already ("txtIndexCustomized(0)"):
// those keep their name as it is.
QString IndexedName(const QObject* o)
{
    // The dynamic Index property marks a member of a control array. Without it the bare object
    // name is used.
    const QVariant index = o->property("Index");
    if (!index.isValid())
        return o->objectName();
    const QString suffix = QStringLiteral("(%1)").arg(index.toInt());
    // "txtIndexCustomized(0)" with Index 0 stays as it is, while "optKind" with Index 2 becomes
    // "optKind(2)".
    return o->objectName().endsWith(suffix) ? o->objectName() : o->objectName() + suffix;
}

// One control's properties; owner is its name as printed, tips the editor's label tips.
void DumpControl(const cTooltip* tips, const QString& owner, QObject* object)
{
    // A menu item has no geometry or font of its own, so it prints only Caption, Visible and
    // Enabled.
    if (auto* action = qobject_cast<QAction*>(object)) {
        Line(owner, "Caption", action->text());
        Line(owner, "Visible", Flag(action->isVisible()));
        Line(owner, "Enabled", Flag(action->isEnabled()));
        return;
    }
    auto* w = qobject_cast<QWidget*>(object);
    // Menus themselves and non-widget objects print nothing; their items are printed as actions
    // instead.
    if (!w || qobject_cast<QMenu*>(w))
        return;
    Line(owner, "Text", Caption(w));
    Line(owner, "Visible", Flag(ControlVisible(w)));
    Line(owner, "Enabled", Flag(ControlEnabled(w)));
    Line(owner, "ForeColor", Colour(w->palette().color(QPalette::WindowText)));
    Line(owner, "FontBold", Flag(w->font().bold()));
    // FontSize is the point size. A font sized in pixels reports -1 here.
    Line(owner, "FontSize", QString::number(w->font().pointSizeF()));
    // A field label's tip lives in the editor's own tooltip object.
    const QString labelTip = tips ? tips->ToolText(w) : QString();
    // A tip held in the editor's cTooltip takes precedence over the widget's own tooltip. Windows
    // dumped through DumpWindow pass no tips, so they always print the widget's tooltip.
    Line(owner, "ToolTip", labelTip.isEmpty() ? w->toolTip() : labelTip);
    Line(owner, "Tag", ControlTag(w));
    // Left, Top, Width and Height are all in twips.
    const QRect g = DrawnTwips(w);
    Line(owner, "Left", QString::number(g.x()));
    Line(owner, "Top", QString::number(g.y()));
    Line(owner, "Width", QString::number(g.width()));
    Line(owner, "Height", QString::number(g.height()));
    if (auto* box = qobject_cast<TextBox*>(w))
        Line(owner, "Locked", Flag(box->locked()));
    // Only checkable buttons print Value, so a plain command button has none.
    if (auto* check = qobject_cast<QAbstractButton*>(w); check && check->isCheckable())
        Line(owner, "Value", Flag(check->isChecked()));
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < list->count(); ++i)
            Line(owner, qPrintable(QStringLiteral("List(%1)").arg(i)), list->item(i)->text());
        Line(owner, "ListIndex", QString::number(list->currentRow()));
    }
    // treePanels is skipped here because DumpTree prints it node by node.
    if (auto* tree = qobject_cast<QTreeWidget*>(w); tree && tree->objectName() != QLatin1String("treePanels")) {
        // A report list: each row's columns, then its box and whether it is chosen.
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = tree->topLevelItem(i);
            QStringList cells;
            for (int c = 0; c < tree->columnCount(); ++c)
                cells << item->text(c);
            // The last two cells are the check state of column 0, then "Selected" or nothing. A
            // two-column row "a","b" that is checked but not chosen prints a|b|Checked| with an
            // empty last cell.
            cells << (item->checkState(0) == Qt::Checked ? QStringLiteral("Checked") : QStringLiteral("Unchecked"))
                  << (item->isSelected() ? QStringLiteral("Selected") : QString());
            Line(owner, qPrintable(QStringLiteral("ListItem(%1)").arg(i)), cells.join(u'|'));
        }
    }
    // ListIndex is -1 when no item is current.
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < combo->count(); ++i)
            Line(owner, qPrintable(QStringLiteral("List(%1)").arg(i)), combo->itemText(i));
        Line(owner, "ListIndex", QString::number(combo->currentIndex()));
    }
    // A rich view prints Text through Caption and also its formatted runs.
    if (auto* rich = qobject_cast<QTextEdit*>(w))
        DumpRuns(owner, rich);
}

void DumpTree(const QTreeWidget* tree)
{
    // The iterator visits every node, each parent before its children. const_cast is needed only
    // because the iterator takes a non-const tree.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        const QString owner = QStringLiteral("treePanels.Node(%1)").arg(frmEditIPTC::NodeKey(*it));
        Line(owner, "Text", (*it)->text(0));
        Line(owner, "Tag", frmEditIPTC::NodeTag(*it));
        Line(owner, "Parent", frmEditIPTC::NodeKey((*it)->parent()));
        Line(owner, "Expanded", Flag((*it)->isExpanded()));
        // A node with no brush of its own prints the tree's text colour, so every node reports a
        // real colour.
        Line(owner, "ForeColor", Colour((*it)->foreground(0).style() == Qt::NoBrush ? tree->palette().color(QPalette::Text)
                                                                                     : (*it)->foreground(0).color()));
        Line(owner, "Selected", Flag((*it)->isSelected()));
    }
}

void Dump(int step, frmEditIPTC* editor)
{
    // Every dump starts with "# step N". Step 0 is the state just after loading.
    std::printf("# step %d\n", step);
    if (editor) {
        // Controls print in the order the editor's Controls() lists them.
        for (const frmEditIPTC::Control& c : editor->Controls())
            DumpControl(editor->LabelTooltips.get(), ControlName(c), c.object);
        DumpTree(editor->treePanels);
        const QRect g = GeometryTwips(editor);
        Line("frmEditIPTC", "Caption", editor->windowTitle());
        Line("frmEditIPTC", "Left", QString::number(g.x()));
        Line("frmEditIPTC", "Top", QString::number(g.y()));
        Line("frmEditIPTC", "Width", QString::number(g.width()));
        Line("frmEditIPTC", "Height", QString::number(g.height()));
        Line("frmEditIPTC", "Visible", Flag(editor->isVisible()));
        Line("frmEditIPTC", "Topmost", Flag(editor->windowFlags().testFlag(Qt::WindowStaysOnTopHint)));
        Line("frmEditIPTC", "MinButton", Flag(editor->windowFlags().testFlag(Qt::WindowMinimizeButtonHint)));
        Line("frmEditIPTC", "MaxButton", Flag(editor->windowFlags().testFlag(Qt::WindowMaximizeButtonHint)));
        Line("frmEditIPTC", "FormLoading", Flag(editor->FormLoading));
    } else {
        // The QPointer is null when the editor was never opened or has been deleted since, and
        // then only Loaded=False is printed for it.
        Line("frmEditIPTC", "Loaded", Flag(false));
    }
    if (frmMarbotane* main = frmMarbotane::instance())
        Line("frmMarbotane", "Enabled", Flag(main->isEnabled()));
    Line("Global", "EditorLoaded", Flag(EditorLoaded));
    // The global lines print whether or not the editor is open.
    Line("Global", "XmpFound", Flag(CurrentImageMetadata().XmpFound));
    Line("Global", "XmpSelectionNamespaces", XmpSelectionNamespaces);
    Line("Global", "ReadOnlyMetadata", Flag(CurrentImageMetadata().ReadOnlyMetadata));
    Line("Global", "FileBaseName", FileBaseName);
    if (editor) {
        Line("frmEditIPTC", "FieldMaxLength", [&] {
            QStringList limits;
            // The first 34 entries of FieldMaxLength print as one comma-separated line.
            for (int i = 0; i < 34; ++i)
                limits << QString::number(editor->FieldMaxLength[size_t(i)]);
            return limits.join(u',');
        }());
        if (editor->LabelTooltips) {
            Line("frmEditIPTC", "TipWidth", QString::number(editor->LabelTooltips->MaxTipWidth()));
            // TipShownFor is the cTooltip auto-pop delay.
            Line("frmEditIPTC", "TipShownFor", QString::number(editor->LabelTooltips->DelayTime(cTooltip::DelayAutoPop)));
        }
    }
    // Flushing after each step keeps stdout in order with the [spell] and [open] lines written to
    // stderr.
    std::fflush(stdout);
}

// The windows that --window opens, each as its opener does, but shown modeless so that the
// actions can work it. A new window is one line here.
QWidget* ShownModeless(QDialog* dialog)
{
    // Closing the dialog deletes it, so QPointers to it become null and later dumps print
    // Loaded=False.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // show() returns at once, unlike exec(), so control comes back to run the actions.
    dialog->show();
    return dialog;
}

QWidget* Shown(QWidget* window)
{
    window->show();
    return window;
}
// name is matched against --window. open gets the editor as owner when one is open, else the main
// window.
struct WindowOpener {
    const char* name;
    std::function<QWidget*(QWidget* owner)> open;
};
const std::vector<WindowOpener>& WindowOpeners()
{
    static const std::vector<WindowOpener> openers = {
        {"frmIPTCCustomizedFieldNames", [](QWidget* owner) { return ShownModeless(new frmIPTCCustomizedFieldNames(owner)); }},
        {"frmEditIPTCOptions", [](QWidget* owner) -> QWidget* { return frmEditIPTCOptions::Open(owner); }},
        {"frmXMPCustomized", [](QWidget* owner) -> QWidget* { return Shown(new frmXMPCustomized(owner)); }},
        {"frmFolder", [](QWidget*) -> QWidget* { return Shown(new frmFolder(nullptr)); }},
        {"frmSpellCheck",
            [](QWidget* owner) -> QWidget* {
                // The spelling dialog opens on a fixed sentence, with its first three characters
                // as the word and a fixed list of three suggestions.
                const QString text = QStringLiteral("Teh quick brown fox");
                return Shown(new frmSpellCheck({text, {0, 3}, text.left(3), [] { return QStringList{"The", "Ten", "Tech"}; }}, owner));
            }},
    };
    return openers;
}

// The named controls of a window opened by --window, in the order they were made.
QList<QObject*> WindowControls(QWidget* window)
{
    // findChildren searches all descendants, not only direct children. Only named widgets and
    // actions are kept, so unnamed helpers never print or match an action.
    QList<QObject*> controls;
    for (QObject* o : window->findChildren<QObject*>()) {
        if (!o->objectName().isEmpty() && (o->isWidgetType() || qobject_cast<QAction*>(o)))
            controls << o;
    }
    return controls;
}

void DumpWindow(const QString& className, QWidget* window)
{
    // A window that was never opened, or that was deleted on close, prints only Loaded=False.
    if (!window) {
        Line(className, "Loaded", Flag(false));
        return;
    }
    for (QObject* o : WindowControls(window))
        DumpControl(nullptr, className + u'.' + IndexedName(o), o);
    const QRect g = GeometryTwips(window);
    Line(className, "Caption", window->windowTitle());
    Line(className, "Left", QString::number(g.x()));
    Line(className, "Top", QString::number(g.y()));
    Line(className, "Width", QString::number(g.width()));
    Line(className, "Height", QString::number(g.height()));
    Line(className, "Visible", Flag(window->isVisible()));
}

// Every panel that a node of the tree opens, as a picture of the whole window.
void Screenshots(frmEditIPTC* editor, const QString& folder)
{
    // mkpath creates the folder and any missing parents, and does nothing if they already exist.
    QDir().mkpath(folder);
    for (QTreeWidgetItemIterator it(editor->treePanels); *it; ++it) {
        // Each node is clicked in turn, as a user would. Events are processed before the grab so
        // the panel is laid out. Each file is named by its node key, and the editor is left on the
        // last node's panel.
        editor->treePanels_NodeClick(*it);
        QApplication::processEvents();
        editor->grab().save(QDir(folder).filePath(frmEditIPTC::NodeKey(*it) + QStringLiteral(".png")));
    }
}

// The control an action names: in the window opened by --window first, then in the editor
// ("frmEditIPTC.NAME" only there).
QObject* FindControl(frmEditIPTC* editor, QWidget* window, QString name)
{
    // The prefix "frmEditIPTC." is 12 characters long. "frmEditIPTC.cmdOK" is looked up as "cmdOK"
    // and only in the editor.
    const bool editorOnly = name.startsWith(QLatin1String("frmEditIPTC."));
    if (editorOnly)
        name = name.mid(12);
    // Exact indexed names are tried before bare object names, so "optKind(2)" finds that member,
    // while "optKind" finds the first member in findChildren order.
    if (window && !editorOnly) {
        for (QObject* o : WindowControls(window))
            if (IndexedName(o) == name)
                return o;
        // A control of an array named without its index: the first of that name.
        for (QObject* o : WindowControls(window))
            if (o->objectName() == name)
                return o;
    }
    // Editor controls are matched by ControlName, as in "txtIPTC(5)".
    if (editor) {
        for (const frmEditIPTC::Control& c : editor->Controls())
            if (ControlName(c) == name)
                return c.object;
    }
    return nullptr;
}

// Where a mouse event lands on a control: the current row of a list, the box of a check box or
// option button (a wide one takes no click past its caption), else the middle.
std::pair<QWidget*, QPoint> MouseTarget(QWidget* w)
{
    // The press lands at the centre of the indicator rectangle that the style gives for the
    // button.
    const bool radio = qobject_cast<QRadioButton*>(w) != nullptr;
    if (radio || qobject_cast<QCheckBox*>(w)) {
        QStyleOptionButton option;
        option.initFrom(w);
        return {w, w->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                              &option, w).center()};
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        // Item views take mouse events on their viewport. With no current item the rectangle is
        // invalid, and the centre of the viewport is used instead.
        const QRect r = view->visualRect(view->currentIndex());
        if (r.isValid())
            return {view->viewport(), r.center()};
        return {view->viewport(), view->viewport()->rect().center()};
    }
    // Other scroll areas, such as text edits, also take the mouse on their viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        return {area->viewport(), area->viewport()->rect().center()};
    return {w, w->rect().center()};
}

void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, const QPoint& at)
{
    // The event carries both local and global positions. The button state is the pressed button
    // for a press or double-click and none for a release, as real events carry.
    const QPointF global = w->mapToGlobal(QPointF(at));
    QMouseEvent e(type, QPointF(at), global, button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                  Qt::NoModifier);
    // sendEvent delivers at once, so the handler has already run when it returns.
    QApplication::sendEvent(w, &e);
}

// A click as the user makes it: press and release (and for the right button the context menu
// request that follows); a double-click adds the second press as a double-click.
void MouseClick(QWidget* control, Qt::MouseButton button, bool twice)
{
    auto [w, at] = MouseTarget(control);
    // A click can close and delete its target, for example an OK button on a window deleted on
    // close. The guard stops later events from going to a deleted widget.
    QPointer<QWidget> guard(w);
    SendMouse(w, QEvent::MouseButtonPress, button, at);
    if (guard)
        SendMouse(w, QEvent::MouseButtonRelease, button, at);
    // The sequence is press, release, double-click, release, the order Qt delivers for a real
    // double-click.
    if (twice && guard) {
        SendMouse(w, QEvent::MouseButtonDblClick, button, at);
        if (guard)
            SendMouse(w, QEvent::MouseButtonRelease, button, at);
    }
    // The context menu request is sent only when the widget's policy allows one. Its position is
    // in widget coordinates.
    if (button == Qt::RightButton && guard && w->contextMenuPolicy() != Qt::NoContextMenu) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &e);
    }
}

// The control takes focus first, as it would when a user types. The text is then set in one step,
// not key by key. The call returns false for a control that holds no text or a combo that is not
// editable.
bool TypeText(QObject* control, const QString& text)
{
    auto* w = qobject_cast<QWidget*>(control);
    if (!w)
        return false;
    w->setFocus();
    if (auto* box = qobject_cast<TextBox*>(w))
        box->setText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(w))
        rich->setPlainText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->setPlainText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(w))
        line->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable())
        combo->setEditText(text);
    else
        return false;
    return true;
}

bool PressKey(QObject* control, const QString& key)
{
    auto* w = qobject_cast<QWidget*>(control);
    // Only "Enter" and "Delete" are known. Enter becomes Key_Return with "\r" as its text, and any
    // other key name fails.
    const int code = key == QLatin1String("Enter") ? Qt::Key_Return : key == QLatin1String("Delete") ? Qt::Key_Delete : 0;
    if (!w || !code)
        return false;
    w->setFocus();
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, code == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    return true;
}

// Row -1 clears the choice, and a row past the end fails, so a three-row list accepts -1 to 2.
bool SelectRow(QObject* control, int row)
{
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        if (row < -1 || row >= list->count())
            return false;
        list->setCurrentRow(row);
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (row < -1 || row >= combo->count())
            return false;
        combo->setCurrentIndex(row);
        return true;
    }
    // A report list: its row chosen as a click on it chooses it.
    if (auto* tree = qobject_cast<QTreeWidget*>(control)) {
        if (row < -1 || row >= tree->topLevelItemCount())
            return false;
        // setCurrentItem does not emit itemClicked, so it is emitted here to run the click
        // handlers. Row -1 clears the current item with no click.
        QTreeWidgetItem* item = row < 0 ? nullptr : tree->topLevelItem(row);
        tree->setCurrentItem(item);
        if (item)
            emit tree->itemClicked(item, 0);
        return true;
    }
    return false;
}

// check:NAME=ROW ticks or clears the box of that row of a report list, as the user does.
bool ToggleRowCheck(QObject* control, int row)
{
    auto* tree = qobject_cast<QTreeWidget*>(control);
    if (!tree || row < 0 || row >= tree->topLevelItemCount())
        return false;
    QTreeWidgetItem* item = tree->topLevelItem(row);
    // The box toggles, and QTreeWidget then emits itemChanged for the row.
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    return true;
}

bool RunAction(frmEditIPTC* editor, QWidget* window, ConsoleUi& ui, const QString& action)
{
    // With no colon, indexOf gives -1, so verb and argument are both the whole action.
    // "type:txtA=a=b" gives verb type, target txtA and value "a=b", since only the first "="
    // splits.
    const qsizetype colon = action.indexOf(u':');
    const QString verb = action.left(colon);
    const QString argument = action.mid(colon + 1);
    // NAME=VALUE arguments: the name ends at the first "=".
    const qsizetype eq = argument.indexOf(u'=');
    const QString target = eq < 0 ? argument : argument.left(eq);
    const QString value = eq < 0 ? QString() : argument.mid(eq + 1);
    if (verb == QLatin1String("answer")) {
        // Any argument other than "yes" sets the answer to No.
        ui.setAnswer(argument == QLatin1String("yes") ? MsgResult::Yes : MsgResult::No);
        return true;
    }
    if (verb == QLatin1String("file")) {
        ui.queueFileAnswer(argument);
        return true;
    }
    if (verb == QLatin1String("spell")) {
        static const QList<std::pair<QString, SpellAnswer::Kind>> kinds{
            {"IgnoreOnce", SpellAnswer::Kind::IgnoreOnce}, {"IgnoreAll", SpellAnswer::Kind::IgnoreAll},
            {"Add", SpellAnswer::Kind::Add},               {"Change", SpellAnswer::Kind::Change},
            {"ChangeAll", SpellAnswer::Kind::ChangeAll},   {"Close", SpellAnswer::Kind::Close}};
        for (const auto& [name, kind] : kinds)
            if (name == target) {
                const bool takesText = kind == SpellAnswer::Kind::Change || kind == SpellAnswer::Kind::ChangeAll;
                // Change and ChangeAll need "=TEXT" and the other kinds must have none.
                // "spell:Change=The" queues Change with "The", while "spell:Close=x" is refused.
                if (takesText != (eq >= 0))
                    return false;
                SpellAnswers().append({kind, value});
                return true;
            }
        return false;
    }
    if (verb == QLatin1String("press") || verb == QLatin1String("right") || verb == QLatin1String("dblclick")) {
        // press, right and dblclick take the whole argument as the control name.
        auto* w = qobject_cast<QWidget*>(FindControl(editor, window, argument));
        if (!w)
            return false;
        MouseClick(w, verb == QLatin1String("right") ? Qt::RightButton : Qt::LeftButton, verb == QLatin1String("dblclick"));
        return true;
    }
    if (verb == QLatin1String("type"))
        return eq >= 0 && TypeText(FindControl(editor, window, target), value);
    if (verb == QLatin1String("key"))
        return eq >= 0 && PressKey(FindControl(editor, window, target), value);
    if (verb == QLatin1String("select")) {
        bool ok = false;
        const int row = value.toInt(&ok);
        // The row must parse as an integer, or the action fails.
        return eq >= 0 && ok && SelectRow(FindControl(editor, window, target), row);
    }
    if (verb == QLatin1String("check")) {
        bool ok = false;
        const int row = value.toInt(&ok);
        return eq >= 0 && ok && ToggleRowCheck(FindControl(editor, window, target), row);
    }
    if (verb == QLatin1String("click")) {
        // A node key of the editor's tree wins over a control of the same name. It runs the
        // editor's node-click handler directly.
        if (QTreeWidgetItem* node = editor ? editor->NodeByKey(argument) : nullptr) {
            editor->treePanels_NodeClick(node);
            return true;
        }
        QObject* control = FindControl(editor, window, argument);
        // A button is clicked, a ClickLabel emits clicked and a menu item is triggered. Any found
        // control counts as done, whatever its type.
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->click();
        else if (auto* link = qobject_cast<ClickLabel*>(control))
            emit link->clicked();
        else if (auto* item = qobject_cast<QAction*>(control))
            item->trigger();
        return control != nullptr;
    }
    if (verb == QLatin1String("leave") && editor && argument.startsWith(QLatin1String("txtIPTC("))) {
        // "txtIPTC(" is 8 characters long, and chopped(1) drops the ")", so "txtIPTC(12)" gives
        // field 12. The editor's own lost-focus handler is called instead of a focus event being
        // sent.
        const int i = argument.mid(8).chopped(1).toInt();
        if (!editor->txtIPTC[i])
            return false;
        editor->txtIPTC_LostFocus(i);
        return true;
    }
    if (verb == QLatin1String("leave")) {
        // Any other control: the focus leaves it as a click elsewhere takes it.
        auto* w = qobject_cast<QWidget*>(FindControl(editor, window, argument));
        if (!w)
            return false;
        // Only the FocusOut event is delivered. Focus itself does not move to another control.
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(w, &out);
        return true;
    }
    // The remaining verbs need the editor to be open.
    if (!editor)
        return false;
    if (verb == QLatin1String("set")) {
        // "set:5=Paris" gives field 5 focus and sets its text to Paris.
        TextBox* box = editor->txtIPTC[target.toInt()];
        if (!box || eq < 0)
            return false;
        box->setFocus();
        box->setText(value);
        return true;
    }
    if (verb == QLatin1String("day") && argument.startsWith(QLatin1String("MonthView1("))) {
        // "MonthView1(" is 11 characters long, and k is the number up to ")". The value must be an
        // ISO date, YYYY-MM-DD, or the action fails.
        const int k = argument.mid(11, argument.indexOf(u')') - 11).toInt();
        const QDate day = QDate::fromString(value, Qt::ISODate);
        if (!editor->MonthView1[k] || !day.isValid())
            return false;
        editor->MonthView1_DateClick(k, day);
        return true;
    }
    if (verb == QLatin1String("option")) {
        // An argument that is not a number sets 0.
        editor->optMetadata.setValue(argument.toInt());
        return true;
    }
    return false;
}

// The template windows that open:CLASS opens, as their openers do: the applier as the menu's
// current-result command, the list as F5, the quick caption shown modeless so that the actions
// can work it (its OK opens the applier as it does).
struct TemplateWindow {
    const char* name;
    std::function<QWidget*(frmMarbotane* main)> open;
    std::function<QWidget*()> current;
};
const std::vector<TemplateWindow>& TemplateWindows()
{
    // The QPointer becomes null once the quick caption window, deleted on close, is gone.
    static QPointer<frmQuickAddCaption> quickCaption;
    static const std::vector<TemplateWindow> windows = {
        {"frmApplyTemplate", [](frmMarbotane* main) -> QWidget* { return OpenApplier(main, "Interface/ApplyTemplate"); },
         [] { return static_cast<QWidget*>(frmApplyTemplate::instance()); }},
        {"frmTemplates",
         [](frmMarbotane* main) -> QWidget* {
             // Whatever instance the menu command left is returned, which is null if it opened
             // none.
             main->mnuDefineTemplates->trigger();
             return frmTemplates::instance();
         },
         [] { return static_cast<QWidget*>(frmTemplates::instance()); }},
        {"frmQuickAddCaption",
         [](frmMarbotane* main) -> QWidget* {
             quickCaption = new frmQuickAddCaption(main);
             quickCaption->setAttribute(Qt::WA_DeleteOnClose);
             quickCaption->show();
             return quickCaption.data();
         },
         [] { return static_cast<QWidget*>(quickCaption.data()); }},
    };
    return windows;
}

// search:TEXT runs the main window's search on TEXT; search:marked shows the marked images as
// "display selected images" does.
void RunSearch(frmMarbotane* main, const QString& text)
{
    // "marked" is reserved, so the literal text "marked" cannot be searched for.
    if (text == QLatin1String("marked")) {
        main->mnuDisplaySelected_Click();
        return;
    }
    // The text goes into the search box, then the search button's handler runs as a click would.
    main->lstTxtSearch->setEditText(text);
    SearchPanel::of(main)->cmdSearch_Click();
}

int Usage()
{
    // Exit status 2 means bad arguments.
    std::fprintf(stderr, "usage: editor_dump --program-folder DIR [--image PATH | --template NAME] [--window CLASS] "
                         "[--slot-picture PNG] [--locale NAME] [--do ACTION]... [--screenshots OUT]\n");
    return 2;
}

// What the windows ask of the desktop is printed instead of done: "[open] address".
class PrintingShell final : public DesktopShell {
public:
    // The shell is installed while this object lives and removed when it is destroyed, so main's
    // scope bounds it.
    PrintingShell() { DesktopShell::install(this); }
    ~PrintingShell() override { DesktopShell::install(nullptr); }
    bool openUrl(const QUrl& url) override
    {
        // Local file URLs print as plain paths, others as the full URL.
        std::fprintf(stderr, "[open] %s\n", qUtf8Printable(url.isLocalFile() ? url.toLocalFile() : url.toString()));
        return true;
    }
    void showProperties(const QString& path, QWidget*) override
    {
        std::fprintf(stderr, "[properties] %s\n", qUtf8Printable(path));
    }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        // The program and its arguments print on one line, separated by spaces.
        std::fprintf(stderr, "[open] %s\n", qUtf8Printable(QStringList(QStringList{program} + arguments).join(u' ')));
        return true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The program's own font, so that sizes and screenshots are the user's.
    ApplyInterfaceFont();
    QStringList args = app.arguments().mid(1);
    QString folder, image, templateName, slotPicture, locale, screenshots, windowClass;
    QStringList actions;
    bool haveTemplate = false;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        // Every option takes a value, so a trailing option with nothing after it gives the usage
        // message.
        if (args.isEmpty())
            return Usage();
        const QString value = args.takeFirst();
        if (option == QLatin1String("--program-folder"))
            folder = value;
        else if (option == QLatin1String("--image"))
            image = value;
        else if (option == QLatin1String("--template"))
            templateName = value, haveTemplate = true;
        else if (option == QLatin1String("--slot-picture"))
            slotPicture = value;
        else if (option == QLatin1String("--locale"))
            locale = value;
        else if (option == QLatin1String("--window"))
            windowClass = value;
        else if (option == QLatin1String("--do"))
            actions << value;
        else if (option == QLatin1String("--screenshots"))
            screenshots = value;
        else
            return Usage();
    }
    // The program works in its own folder; paths given here are the caller's.
    for (QString* path : {&folder, &image, &slotPicture, &screenshots})
        if (!path->isEmpty())
            *path = QFileInfo(*path).absoluteFilePath();
    const WindowOpener* opener = nullptr;
    for (const WindowOpener& o : WindowOpeners())
        if (windowClass == QLatin1String(o.name))
            opener = &o;
    if (!windowClass.isEmpty() && !opener) {
        std::fprintf(stderr, "editor_dump: no window %s\n", qUtf8Printable(windowClass));
        return 2;
    }
    const bool opensTemplateWindow =
        std::any_of(actions.begin(), actions.end(), [](const QString& a) { return a.startsWith(QLatin1String("open:")); });
    // A program folder is required, and --image and --template cannot be given together. At least
    // one of them, --window or an open: action must be given.
    if (folder.isEmpty() || (!image.isEmpty() && haveTemplate) ||
        (image.isEmpty() && !haveTemplate && !opener && !opensTemplateWindow))
        return Usage();

    // The console UI answers message boxes. Every modal dialog goes through DriveModal.
    ConsoleUi ui(MsgResult::No, true);
    ui.modalDriver = DriveModal;
    UiServices::install(&ui);
    PrintingShell shell;
    // Only --locale pins the clock, to the startup time in the system zone with that locale. It is
    // reset after the main window, which may still read it.
    std::unique_ptr<PinnedClock> clock;
    if (!locale.isEmpty()) {
        QLocale::setDefault(QLocale(locale));
        clock = std::make_unique<PinnedClock>(QTimeZone::systemTimeZone(), QLocale(locale), QDateTime::currentDateTime());
        Clock::install(clock.get());
    }
    // The program folder is set before the main window is made.
    ProgramPaths::setProgramFolder(folder);
    auto main = std::make_unique<frmMarbotane>();
    // Form_Load runs explicitly, then the window is hidden.
    main->Form_Load();
    main->hide();
    if (!slotPicture.isEmpty())
        main->ImageThumb[0]->setPixmap(QPixmap(slotPicture));

    // As the openers do: DisplayMetadata for an image, the templates window's Edit for a template.
    QPointer<frmEditIPTC> editor;
    if (haveTemplate || !image.isEmpty()) {
        if (haveTemplate) {
            TemplateEditMode = true;
            // Single quotes are doubled, so "it's" becomes "it''s".
            TemplateEditName = QString(templateName).replace(u'\'', QStringLiteral("''"));
        } else {
            const QFileInfo info(image);
            TemplateEditMode = false;
            // The folder keeps a trailing slash and the file is given by name alone.
            EditedImageFolder = WithTrailingSlash(info.absolutePath());
            EditedImageFile = info.fileName();
            EditedImageSlot = 0;
        }
        editor = frmEditIPTC::Open(main.get());
        // Processing events lets the work queued while opening finish before the first dump.
        QApplication::processEvents();
    }
    QPointer<QWidget> window;
    if (opener) {
        // The window's owner is the editor when one is open, else the main window.
        window = opener->open(editor ? static_cast<QWidget*>(editor.data()) : main.get());
        QApplication::processEvents();
    }
    // The template windows are dumped from the first open: on, each as it stands; the last one
    // opened is the one later actions work while it is open.
    bool templateWindows = false;
    // While the last template window opened still exists, actions look in it instead of the
    // --window window.
    QPointer<QWidget> opened;
    auto dumpAll = [&](int step) {
        // With neither an image nor a template only the header prints. Dump prints Loaded=False
        // once the editor is gone.
        if (haveTemplate || !image.isEmpty())
            Dump(step, editor);
        else
            std::printf("# step %d\n", step);
        if (opener)
            DumpWindow(windowClass, window);
        if (templateWindows)
            for (const TemplateWindow& t : TemplateWindows())
                DumpWindow(QLatin1String(t.name), t.current());
        std::fflush(stdout);
    };
    int step = 0;
    // Step 0 is the state after loading, before any action.
    dumpAll(step++);
    int status = 0;
    for (const QString& action : actions) {
        // search: actions always count as done.
        bool done = true;
        if (action.startsWith(QLatin1String("search:"))) {
            RunSearch(main.get(), action.mid(7));
        } else if (action.startsWith(QLatin1String("open:"))) {
            done = false;
            for (const TemplateWindow& t : TemplateWindows()) {
                // An unknown name after "open:" leaves done false.
                if (action.mid(5) == QLatin1String(t.name)) {
                    opened = t.open(main.get());
                    templateWindows = done = true;
                }
            }
        } else {
            done = RunAction(editor, opened ? opened.data() : window.data(), ui, action);
        }
        if (!done) {
            std::fprintf(stderr, "editor_dump: cannot run %s\n", qUtf8Printable(action));
            status = 1;
        }
        // Events are processed after every action, so deferred work shows in the next dump.
        QApplication::processEvents();
        dumpAll(step++);
    }
    // Screenshots of the --window window and the visible template windows are taken before those
    // windows are closed.
    if (window && opener && !screenshots.isEmpty()) {
        QDir().mkpath(screenshots);
        window->grab().save(QDir(screenshots).filePath(windowClass + QStringLiteral(".png")));
    }
    for (const TemplateWindow& t : TemplateWindows()) {
        if (QWidget* w = t.current(); w && w->isVisible() && !screenshots.isEmpty()) {
            QDir().mkpath(screenshots);
            w->grab().save(QDir(screenshots).filePath(QLatin1String(t.name) + QStringLiteral(".png")));
        }
    }
    if (window)
        window->close();
    // window.data() is null once the window has been deleted, and deleting null does nothing.
    delete window.data();
    for (const TemplateWindow& t : TemplateWindows())
        delete t.current();
    if (editor && !screenshots.isEmpty())
        Screenshots(editor, screenshots);
    if (editor)
        editor->close();
    QApplication::processEvents();
    // The main window goes first; the clock and the console services stay installed until it is
    // destroyed.
    main.reset();
    clock.reset();
    UiServices::install(nullptr);
    // Status is 1 if any action could not run, else 0.
    return status;
}
