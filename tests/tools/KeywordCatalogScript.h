// The engine of kc_script: drives the keyword catalogue window from a script, one command a
// line, with a fake main window and a fake editor, and prints what a user would see. The tool
// prints as it goes; the tests run the same engine and read the lines it collected.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QMenu>
#include <QTimer>
#include <QWindow>
#include <utility>
#include <cstdio>
#include <deque>
#include <memory>

#include "common/EditedImage.h"
#include "common/KeywordCatalogFlags.h"
#include "search/UnicodeSqlFunctions.h"
#include "tools/ToolUi.h"
#include "vocabularies/KeywordCatalogHost.h"
#include "vocabularies/frmKeywordCatalog.h"
#include "widgets/ClickLabel.h"
#include "widgets/WindowKit.h"

// The class plays both the main window and the editor that the catalogue window reaches through
// SetKeywordCatalogMain and SetKeywordCatalogEditor. Script lines wait in pending_ rather than in
// a plain loop, so that a modal window opened by one command can run the lines after it from
// inside its driver. The outer loop then carries on with what is left once that window closes.
class KeywordCatalogScript final : public KeywordCatalogMainWindow, public KeywordCatalogEditor {
public:
    // echo: print each line on stdout or stderr as it comes (the tool); the lines are kept too.
    explicit KeywordCatalogScript(bool echo) : echo_(echo)
    {
        // As the program's start does: the search folds letter case in every script.
        InstallUnicodeSqlFunctions();
        // owner_ stands in for the main window. window() hands it out and "open" passes it to
        // frmKeywordCatalog::Open, so "state" can report whether the catalogue window got a
        // transient parent.
        owner_ = std::make_unique<QWidget>();
        owner_->setObjectName(QStringLiteral("fakeMainWindow"));
        // Boxes and beeps raised through ToolUi reach err by way of printErr, so the tests can
        // read them as well as the tool printing them.
        ui_.printer = [this](const QString& line) { printErr(line); };
        // A modal window runs the rest of the script until it is closed.
        ui_.modalDriver = [this](QDialog& dialog) {
            // runPending(&dialog) runs the queued lines while the dialog is up. It returns when a
            // command hides the dialog, when the queue runs dry, or when a line fails. A dialog
            // still open at that point is closed so that execModal can return its result.
            dialog.show();
            runPending(&dialog);
            if (dialog.isVisible())
                dialog.close();
        };
        // The script's right clicks rely on this: a popup menu the window shows ends up in
        // choosePopupEntry, which clicks the entry held in popupChoice_.
        ui_.popupDriver = [this](QMenu* menu, const QPoint& at) { return choosePopupEntry(menu, at); };
        // The services and both fakes are installed before any line runs. The destructor removes
        // them in the same way, after the window is gone.
        UiServices::install(&ui_);
        SetKeywordCatalogMain(this);
        SetKeywordCatalogEditor(this);
    }
    ~KeywordCatalogScript() override
    {
        // The catalogue window is deleted while this object is still the registered main window
        // and editor. Only after that are the registrations cleared.
        delete frmKeywordCatalog::instance();
        SetKeywordCatalogMain(nullptr);
        SetKeywordCatalogEditor(nullptr);
        UiServices::install(nullptr);
    }

    QStringList out; // standard output
    QStringList err; // boxes, beeps and script faults

    // Runs the lines in order; returns false at the first line it cannot run.
    bool run(const QStringList& lines)
    {
        // New lines go to the back of the queue, and the top-level call passes no modal window.
        // Only a failing line stops the loop, and lines after a failure stay queued.
        for (const QString& line : lines)
            pending_.push_back(line);
        return runPending(nullptr);
    }

    // ---- the fake main window ----
    QWidget* window() override { return owner_.get(); }
    void search(const QString& text) override
    {
        // The last text and the call count show up in "state" as "searchbox" and "searches".
        searchBox_ = text;
        ++searches_;
    }

    // ---- the fake editor ----
    bool shown() const override { return editorShown_; }
    // field6_ changes only in updateKeywordsField and in the "editor" command, so "state" shows
    // whether the window asked for the field update. With editor "a; b", addKeyword("c") gives
    // keywords a, b, c but field6 stays "a; b" until updateKeywordsField makes it "a; b; c".
    QStringList keywords() const override { return editorKeywords_; }
    void addKeyword(const QString& keyword) override { editorKeywords_ << keyword; }
    void updateKeywordsField() override { field6_ = editorKeywords_.join(QStringLiteral("; ")); }


private:
    void print(const QString& line)
    {
        // Each line is kept in out whether or not it is echoed.
        out << line;
        if (echo_)
            std::fprintf(stdout, "%s\n", qUtf8Printable(line));
    }
    void printErr(const QString& line)
    {
        err << line;
        if (echo_)
            std::fprintf(stderr, "%s\n", qUtf8Printable(line));
    }
    // It returns false so that callers can write "return fault(line)" and end the run at that
    // line.
    bool fault(const QString& line)
    {
        printErr(QStringLiteral("script: cannot run: ") + line);
        return false;
    }

    // Runs queued lines; inside a modal window, until that window is closed.
    bool runPending(QDialog* modal)
    {
        // Visibility is checked before each line. When a command closes the modal window, this
        // returns true to the modal driver and the remaining lines fall to the outer runPending.
        // For example, in "check X", "ok", "state" run inside a modal window that "ok" closes,
        // "state" runs in the outer loop.
        while (!pending_.empty()) {
            if (modal && !modal->isVisible())
                return true;
            // The line leaves the queue before it runs, so a nested runPending started by this
            // command (a modal window it opens) sees only the lines after it.
            const QString line = pending_.front();
            pending_.pop_front();
            // Blanks at both ends are trimmed here, so command never sees a leading blank before
            // the verb.
            if (!command(line.trimmed()))
                return false;
        }
        return true;
    }

    // This is null while no catalogue window exists. command tests it before any verb that needs
    // the window.
    frmKeywordCatalog* w() const { return frmKeywordCatalog::instance(); }

    // The node at the texts below the root joined by " > "; an empty path is the root.
    QTreeWidgetItem* node(const QString& path) const
    {
        // Without a window this gives null; with one, an empty path gives the root.
        QTreeWidgetItem* n = w() ? w()->RootNode() : nullptr;
        if (!n || path.isEmpty())
            return n;
        // Each part is matched against the column-0 text of the current node's children, and the
        // first match wins. "Animals > Cats" finds the root's child "Animals", then its child
        // "Cats". A term whose text itself contains " > " cannot be reached.
        for (const QString& part : path.split(QStringLiteral(" > "))) {
            QTreeWidgetItem* found = nullptr;
            for (int i = 0; i < n->childCount() && !found; ++i)
                if (n->child(i)->text(0) == part)
                    found = n->child(i);
            if (!found)
                return nullptr;
            n = found;
        }
        return n;
    }

    QTreeWidgetItem* catalogNode(const QString& title) const
    {
        // Matches a catalogue by its exact top-level text in treeDatabase and takes the first
        // match. Without a window it returns null.
        for (int i = 0; w() && i < w()->treeDatabase->topLevelItemCount(); ++i)
            if (w()->treeDatabase->topLevelItem(i)->text(0) == title)
                return w()->treeDatabase->topLevelItem(i);
        return nullptr;
    }

    // A user's change of the node's check box, as a click or the space bar makes it.
    void toggle(QTreeWidgetItem* n, bool checked)
    {
        // The box state is set first and the handler is then called directly, the way the view's
        // check signal would reach it. The handler therefore sees the new state.
        frmKeywordCatalog::SetChecked(n, checked);
        w()->treeTerms_NodeCheck(n);
    }

    // Alpha is left out, so "rgb(255,0,0)" stands for any opacity of red.
    static QString colourName(const QColor& c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()); }

    void dump() const
    {
        // The iterator walks every item of treeTerms in pre-order, parents before children. Each
        // line is indented two blanks per ancestor.
        QTreeWidgetItemIterator it(w()->treeTerms);
        for (; *it; ++it) {
            const QTreeWidgetItem* n = *it;
            int depth = 0;
            for (const QTreeWidgetItem* p = n->parent(); p; p = p->parent())
                ++depth;
            QString line = QString(depth * 2, QLatin1Char(' ')) + (frmKeywordCatalog::IsChecked(n) ? "[x] " : "[ ] ")
                           + n->text(0);
            // The marks are exact colour matches: blue is 0,0,255 text and yellow is a 255,255,0
            // background. Any other shade prints no mark.
            if (n->font(0).bold())
                line += QStringLiteral(" bold");
            if (n->foreground(0).color() == QColor(0, 0, 255))
                line += QStringLiteral(" blue");
            if (n->background(0).color() == QColor(255, 255, 0))
                line += QStringLiteral(" yellow");
            if (!frmKeywordCatalog::NodeTag(n).isEmpty())
                line += QStringLiteral(" tag=") + frmKeywordCatalog::NodeTag(n);
            // print is not const because it appends to out, hence the cast in this const method.
            const_cast<KeywordCatalogScript*>(this)->print(line);
        }
    }

    void basket()
    {
        // The basket label comes first, then one line per top-level entry of treeSelectedKeywords
        // with its box.
        print(w()->lblSelectedKeywords->text());
        for (int i = 0; i < w()->treeSelectedKeywords->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* e = w()->treeSelectedKeywords->topLevelItem(i);
            print((frmKeywordCatalog::IsChecked(e) ? "[x] " : "[ ] ") + e->text(0));
        }
    }

    void state()
    {
        frmKeywordCatalog* win = w();
        // "state" works with no window too. The window lines are then skipped, but the flags,
        // editor, field, search box and search count are always printed.
        print(QStringLiteral("window ") + (win ? QStringLiteral("open") : QStringLiteral("closed")));
        if (win) {
            print(QStringLiteral("caption ") + win->windowTitle());
            print(QStringLiteral("cmdOK ") + win->cmdOK->text() + (win->cmdOK->isEnabled() ? " enabled" : " disabled")
                  + (ControlVisible(win->cmdOK) ? " shown" : " hidden"));
            print(QStringLiteral("status ") + win->StatusText() + QLatin1Char(' ') + colourName(win->StatusColour()));
            print(QStringLiteral("catalogs ") + QString::number(win->treeDatabase->topLevelItemCount()));
            // The option values follow the "mode" command: edit=0 and use=1, add=0 and search=1.
            // addenabled is FrameAddOrSearch's enabled state, links is lblNewDB's visibility and
            // basket is treeSelectedKeywords' visibility.
            print(QStringLiteral("options edit=%1 add=%2 addenabled=%3 links=%4 basket=%5")
                      .arg(win->optEditOrUse->value()).arg(win->optAddOrSearch->value())
                      .arg(int(ControlEnabled(win->FrameAddOrSearch))).arg(int(ControlVisible(win->lblNewDB)))
                      .arg(int(ControlVisible(win->treeSelectedKeywords))));
            // "modal" is yes for any modality other than NonModal. "owner" is yes only when the
            // native window exists and has a transient parent.
            print(QStringLiteral("modal ") + (win->windowModality() != Qt::NonModal ? "yes" : "no") + QStringLiteral(" owner ")
                  + (win->windowHandle() && win->windowHandle()->transientParent() ? "yes" : "no"));
        }
        print(QStringLiteral("flags edit=%1 search=%2 drag=%3").arg(int(KCEditMode)).arg(int(KCSearchMode))
                  .arg(int(KeywordsDragFromCatalog)));
        print(QStringLiteral("editor ") + (editorShown_ ? editorKeywords_.join(QStringLiteral("; ")) : QStringLiteral("none")));
        print(QStringLiteral("field6 ") + field6_);
        print(QStringLiteral("searchbox ") + searchBox_);
        print(QStringLiteral("searches ") + QString::number(searches_));
        // The view is "hits" while treeSearchResult is shown and "terms" otherwise, with " tree"
        // added when treeTerms is shown as well.
        if (win)
            print(QStringLiteral("view ") + (win->treeSearchResult->isHidden() ? QStringLiteral("terms") : QStringLiteral("hits"))
                  + (win->treeTerms->isHidden() ? QString() : QStringLiteral(" tree")));
    }

    void hits()
    {
        // Each hit prints at the left and its children below it, two blanks in. A child gets "
        // blue" only when its text is exactly 0,0,255.
        for (int i = 0; i < w()->treeSearchResult->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* hit = w()->treeSearchResult->topLevelItem(i);
            print(hit->text(0));
            for (int j = 0; j < hit->childCount(); ++j)
                print(QStringLiteral("  ") + hit->child(j)->text(0)
                      + (hit->child(j)->foreground(0).color() == QColor(0, 0, 255) ? QStringLiteral(" blue") : QString()));
        }
    }

    static void sendKey(QWidget* to, int key)
    {
        // Return carries "\r" and Escape carries "\x1b" as their text, as a keyboard gives them.
        // Every other key, Delete among them, is sent with no text.
        const QString text = key == Qt::Key_Return ? QStringLiteral("\r") : key == Qt::Key_Escape ? QStringLiteral("\x1b") : QString();
        // Press and release are both delivered at once through sendEvent, so the widget has
        // handled the key by the time this returns.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(to, &release);
    }

    // Makes the node the tree's only selected one, as a click on it does.
    void select(QTreeWidgetItem* n)
    {
        // Clearing first leaves n as the only selected item. Scrolling it into view makes
        // visualItemRect give the on-screen place the right click is aimed at.
        w()->treeTerms->clearSelection();
        w()->treeTerms->setCurrentItem(n);
        n->setSelected(true);
        w()->treeTerms->scrollToItem(n);
    }

    // "PATH | NAME": NAME keeps its blanks inside double quotes.
    static QPair<QString, QString> pathAndName(const QString& arg)
    {
        // The path is everything before the first bar, trimmed. Without a bar the whole argument
        // is the path and the name is empty.
        const qsizetype bar = arg.indexOf(QLatin1Char('|'));
        if (bar < 0)
            return {arg.trimmed(), QString()};
        QString name = arg.mid(bar + 1);
        // Only one blank after the bar is dropped, and an enclosing pair of quotes is stripped.
        // A|"new name " gives the path "A" and the name "new name " with its trailing blank.
        if (name.startsWith(QLatin1Char(' ')))
            name.remove(0, 1);
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
            name = name.mid(1, name.size() - 2);
        return {arg.left(bar).trimmed(), name};
    }

    // The real menu, shown where the right button was pressed; the entry the script wants is
    // clicked as a user clicks it, and a menu without it enabled is closed with Esc.
    QAction* choosePopupEntry(QMenu* menu, const QPoint& at)
    {
        // std::exchange takes the choice and clears it, so any later popup that no script command
        // set up finds nothing and gets Esc.
        QAction* wanted = std::exchange(popupChoice_, nullptr);
        // The zero-delay timer fires inside menu->exec's own event loop, once the menu is up. It
        // has the menu as its context object.
        QTimer::singleShot(0, menu, [menu, wanted] {
            // Esc goes out when the script chose nothing, when the entry is disabled, or when it
            // is not in this menu.
            if (!wanted || !wanted->isEnabled() || !menu->actions().contains(wanted)) {
                sendKey(menu, Qt::Key_Escape);
                return;
            }
            // A left press and release at the centre of the entry's rectangle triggers it as a
            // user's click would, and exec then returns that action.
            const QPointF p = menu->actionGeometry(wanted).center();
            QMouseEvent press(QEvent::MouseButtonPress, p, menu->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(menu, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, p, menu->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QCoreApplication::sendEvent(menu, &release);
        });
        // exec blocks until the timer's click or Esc closes the menu, and returns the chosen
        // action or null.
        return menu->exec(at);
    }

    // A right click on the selected node, then the popup entry if it is enabled; the label edit
    // it starts gets the name typed key by key and Enter, or Esc for "--cancel".
    bool popupEntry(QTreeWidgetItem* n, QAction* entry, const QString& name)
    {
        frmKeywordCatalog* win = w();
        select(n);
        QWidget* viewport = win->treeTerms->viewport();
        const QPointF at = win->treeTerms->visualItemRect(n).center();
        // popupChoice_ holds the entry only for the length of the click. If the click opens a
        // popup through the installed services, choosePopupEntry takes it there; clearing it
        // afterwards keeps it from a later popup.
        popupChoice_ = entry;
        QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &release);
        popupChoice_ = nullptr;
        // The entry's state is read after the right click, as the menu showed it. A disabled entry
        // only prints a line and does not fail the script.
        if (!entry->isEnabled()) {
            print(QStringLiteral("entry disabled"));
            return true;
        }
        // The label edit is looked for as the QLineEdit set as the index widget of the tree's
        // current item. If there is none, "no label edit" is printed and the script goes on.
        QTreeWidgetItem* edited = win->treeTerms->currentItem();
        auto* editor = edited ? qobject_cast<QLineEdit*>(win->treeTerms->indexWidget(win->treeTerms->indexFromItem(edited)))
                              : nullptr;
        if (!editor) {
            print(QStringLiteral("no label edit"));
            return true;
        }
        // "--hold" leaves the edit open, so "addterm A | --hold" followed by "shot file.png"
        // pictures the open label edit.
        if (name == QLatin1String("--hold"))
            return true; // the editor stays open for a shot; the next command ends it
        if (name == QLatin1String("--cancel")) {
            sendKey(editor, Qt::Key_Escape);
        } else {
            // Typed over the text, which the edit starts with selected.
            for (const QChar c : name) {
                // Qt's key codes for letters are the upper-case ones, so 'a' is sent as Qt::Key_A
                // with the text "a". A character beyond ASCII, such as 'é', goes with key 0 and
                // only its text.
                const int key = c.unicode() < 128 ? c.toUpper().unicode() : 0;
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(editor, &press);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(editor, &release);
            }
            // With an empty name, Delete removes the selected starting text, so Enter commits an
            // empty label.
            if (name.isEmpty())
                sendKey(editor, Qt::Key_Delete);
            sendKey(editor, Qt::Key_Return);
        }
        // The delegate closes the editor, then the window takes the typed name, each a posted call.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::sendPostedEvents();
        return true;
    }

    bool command(const QString& line)
    {
        // Blank lines and lines starting with '#' count as run.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            return true;
        // The verb runs up to the first blank. The argument is everything after it, inner blanks
        // kept.
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        const QString verb = blank < 0 ? line : line.left(blank);
        const QString arg = blank < 0 ? QString() : line.mid(blank + 1);
        if (verb == QLatin1String("open")) {
            // The argument picks the way the window is opened; an unknown word is a fault. The
            // fake main window is passed as the owner.
            static const QMap<QString, KeywordCatalogOpener> openers = {
                {QStringLiteral("F6"), KeywordCatalogOpener::MainWindowUse},
                {QStringLiteral("F7"), KeywordCatalogOpener::MainWindowEdit},
                {QStringLiteral("link"), KeywordCatalogOpener::MainWindowLink},
                {QStringLiteral("editor"), KeywordCatalogOpener::EditorLink},
                {QStringLiteral("options"), KeywordCatalogOpener::EditorOptions}};
            if (!openers.contains(arg))
                return fault(line);
            frmKeywordCatalog::Open(openers[arg], owner_.get());
            return true;
        }
        if (verb == QLatin1String("answer")) {
            // Any answer other than "no" queues Yes. ToolUi takes the answers in order for Yes/No
            // boxes.
            ui_.answers << (arg == QLatin1String("no") ? MsgResult::No : MsgResult::Yes);
            return true;
        }
        if (verb == QLatin1String("input")) {
            // An input with no text queues an empty string, not a cancel. A cancel comes only when
            // the queue is empty.
            ui_.inputs << arg;
            return true;
        }
        // "editor none" hides the editor. Otherwise the list is split on ';' with blank parts
        // dropped, so "editor a ;; b" gives the keywords a and b and field6 "a; b".
        if (verb == QLatin1String("editor")) {
            editorShown_ = arg != QLatin1String("none");
            editorKeywords_.clear();
            if (editorShown_)
                for (const QString& k : arg.split(QLatin1Char(';')))
                    if (!k.trimmed().isEmpty())
                        editorKeywords_ << k.trimmed();
            field6_ = editorKeywords_.join(QStringLiteral("; "));
            return true;
        }
        // "state" needs no window. Every verb below this point needs one and faults without it.
        if (verb == QLatin1String("state")) {
            state();
            return true;
        }
        frmKeywordCatalog* win = w();
        if (!win)
            return fault(line);
        if (verb == QLatin1String("dump")) {
            dump();
        } else if (verb == QLatin1String("basket")) {
            basket();
        } else if (verb == QLatin1String("check") || verb == QLatin1String("uncheck")
                   || verb == QLatin1String("ctrlcheck") || verb == QLatin1String("mousecheck")
                   || verb == QLatin1String("spacecheck") || verb == QLatin1String("dblclick")) {
            QTreeWidgetItem* n = node(arg);
            if (!n)
                return fault(line);
            if (verb == QLatin1String("check")) {
                toggle(n, true);
            } else if (verb == QLatin1String("uncheck")) {
                toggle(n, false);
            } else if (verb == QLatin1String("ctrlcheck")) {
                win->treeTerms_KeyDown(Qt::Key_Control, Qt::ControlModifier);
                toggle(n, true);
                win->treeTerms_KeyUp();
            } else if (verb == QLatin1String("mousecheck")) {
                const QPoint at = win->treeTerms->visualItemRect(n).center();
                win->treeTerms_MouseDown(Qt::LeftButton, Qt::NoModifier, at);
                toggle(n, !frmKeywordCatalog::IsChecked(n));
                win->treeTerms_MouseUp();
            } else if (verb == QLatin1String("spacecheck")) {
                win->treeTerms_KeyDown(Qt::Key_Space, Qt::NoModifier);
                toggle(n, !frmKeywordCatalog::IsChecked(n));
                win->treeTerms_KeyUp();
            } else {
                // Only the selection is changed, not the current item, before the double-click
                // handler runs.
                win->treeTerms->clearSelection();
                n->setSelected(true);
                win->treeTerms_DblClick();
            }
        } else if (verb == QLatin1String("synonyms")) {
            // Any word other than "on" unticks the option.
            win->chkSelectSynonyms->setChecked(arg == QLatin1String("on"));
        } else if (verb == QLatin1String("catalog")) {
            QTreeWidgetItem* n = catalogNode(arg);
            if (!n)
                return fault(line);
            // "catalog" flips the catalogue's box and then calls the check handler, so running it
            // twice returns the box to where it was.
            frmKeywordCatalog::SetChecked(n, !frmKeywordCatalog::IsChecked(n));
            win->treeDatabase_NodeCheck(n);
        } else if (verb == QLatin1String("new")) {
            win->lblNewDB_Click();
        } else if (verb == QLatin1String("compact")) {
            win->lblCompactDB_Click();
        } else if (verb == QLatin1String("remove")) {
            // An unknown name leaves nothing selected, yet the remove label is still clicked. The
            // script sees what the window does with no catalogue selected.
            win->treeDatabase->clearSelection();
            if (QTreeWidgetItem* n = catalogNode(arg))
                n->setSelected(true);
            win->lblRemoveDB_Click();
        } else if (verb == QLatin1String("mode")) {
            // edit and add set the value 0, use and search set 1; any other word is a fault.
            if (arg == QLatin1String("edit") || arg == QLatin1String("use"))
                win->optEditOrUse->setValue(arg == QLatin1String("edit") ? 0 : 1);
            else if (arg == QLatin1String("add") || arg == QLatin1String("search"))
                win->optAddOrSearch->setValue(arg == QLatin1String("add") ? 0 : 1);
            else
                return fault(line);
        } else if (verb == QLatin1String("ok")) {
            // As a click: a disabled button does nothing.
            if (win->cmdOK->isEnabled())
                win->cmdOK_Click();
        } else if (verb == QLatin1String("removeall")) {
            // As with "ok", a disabled label ignores the click.
            if (win->lblRemoveAllSelectedKeywords->isEnabled())
                win->lblRemoveAllSelectedKeywords_Click();
        } else if (verb == QLatin1String("drag")) {
            // The unique_ptr takes ownership of the drag data the handler returns, and only its
            // text is printed.
            std::unique_ptr<QMimeData> data(win->treeSelectedKeywords_OLEStartDrag());
            print(QStringLiteral("drag ") + data->text());
        } else if (verb == QLatin1String("search")) {
            // The text goes into the combo's edit field and Return is sent to the combo itself, as
            // when a user types and presses Enter.
            win->lstTxtSearch->setEditText(arg);
            sendKey(win->lstTxtSearch, Qt::Key_Return);
        } else if (verb == QLatin1String("hits")) {
            hits();
        } else if (verb == QLatin1String("hitdblclick")) {
            // Numbers count from 1: "2" is the second hit and "2.3" is its third child. "0", an
            // empty argument or a number out of range finds nothing and is a fault.
            const QStringList numbers = arg.split(QLatin1Char('.'));
            QTreeWidgetItem* hit = win->treeSearchResult->topLevelItem(numbers.value(0).toInt() - 1);
            if (hit && numbers.size() > 1)
                hit = hit->child(numbers[1].toInt() - 1);
            if (!hit)
                return fault(line);
            win->treeSearchResult->clearSelection();
            hit->setSelected(true);
            win->treeSearchResult_DblClick();
        } else if (verb == QLatin1String("statusclick")) {
            // A left click at the middle of the status box's viewport.
            QWidget* viewport = win->txtStatus->viewport();
            const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
            QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &release);
        } else if (verb == QLatin1String("addterm") || verb == QLatin1String("addsynonym") || verb == QLatin1String("rename")) {
            // The popup commands take "PATH | NAME". Whatever popupEntry prints, the line counts
            // as run.
            const auto [path, name] = pathAndName(arg);
            QTreeWidgetItem* n = node(path);
            if (!n)
                return fault(line);
            popupEntry(n, verb == QLatin1String("addterm") ? win->mnuPopupAddTerm
                          : verb == QLatin1String("addsynonym") ? win->mnuPopupAddSynonym : win->mnuPopupRename, name);
        } else if (verb == QLatin1String("delete")) {
            QTreeWidgetItem* n = node(arg);
            if (!n)
                return fault(line);
            // The node is selected alone, then Delete goes to the tree as a key press.
            select(n);
            sendKey(win->treeTerms, Qt::Key_Delete);
        } else if (verb == QLatin1String("move")) {
            // "move A > B | root" drops onto the root, and any other target is a path. The mouse
            // goes down on the source before the drag starts, and a refused start prints a line
            // instead of failing.
            const auto [path, targetPath] = pathAndName(arg);
            QTreeWidgetItem* source = node(path);
            QTreeWidgetItem* target = targetPath == QLatin1String("root") ? win->RootNode() : node(targetPath);
            if (!source || !target)
                return fault(line);
            win->treeTerms->scrollToItem(source);
            win->treeTerms_MouseDown(Qt::LeftButton, Qt::NoModifier, win->treeTerms->visualItemRect(source).center());
            if (win->treeTerms_OLEStartDrag())
                win->treeTerms_OLEDragDrop(target);
            else
                print(QStringLiteral("drag refused"));
        } else if (verb == QLatin1String("shot")) {
            // Pending events, paints among them, are handled before the grab. The picture is saved
            // as PNG at the argument's path.
            QCoreApplication::processEvents();
            win->grab().save(arg, "PNG");
        } else if (verb == QLatin1String("close")) {
            // "close" is the Cancel button's handler, not a close event.
            win->cmdCancel_Click();
        } else {
            return fault(line);
        }
        // A window closed by the command goes now, as it would when the event loop turns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }

    // The fake editor starts hidden, so until an "editor" line "state" prints "editor none".
    bool echo_;
    std::unique_ptr<QWidget> owner_;
    std::deque<QString> pending_;
    ToolUi ui_;
    bool editorShown_ = false;
    QStringList editorKeywords_;
    QString field6_;
    QString searchBox_;
    int searches_ = 0;
    QAction* popupChoice_ = nullptr; // the entry the next popup menu is to run
};
