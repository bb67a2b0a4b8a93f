// The free query window: its controls in twips, the run through RunFreeQuery, and the saved
// queries of SQLQueries.ini in the tree on its left.
#include "search/frmSQLQuery.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>

#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "platform/ProfileFile.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "search/SearchCatalogue.h"
#include "search/SearchView.h"
#include "widgets/DialogKit.h"
#include "widgets/RichText.h"
#include "widgets/WindowKit.h"

// The rows of a run, in one table model: a list view of items per cell would cost several times
// the run itself on a capped result.
class QueryRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Drops every header and row in one reset; clearOutput calls it before a run so the previous
    // result never shows beside the new one.
    void clear()
    {
        beginResetModel();
        columns_.clear();
        rows_.clear();
        endResetModel();
    }
    // Headers and rows are gathered without telling the view (which is hidden meanwhile) and
    // shown at once by endFill.
    void setColumns(const QStringList& names) { columns_ = names; }
    void addRow(const QStringList& values) { rows_.append(values); }
    // The empty reset pair makes the view read the headers and rows gathered by setColumns and
    // addRow all at once; setBusy(false) calls it when a run ends.
    void endFill()
    {
        beginResetModel();
        endResetModel();
    }

    // Only the invisible root has rows, so a valid parent gives 0 and the table stays flat.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(columns_.size());
    }
    // QStringList::value gives an empty string past the end of a row, so a row with fewer values
    // than headers shows blank cells instead of reading out of range.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        return rows_.at(index.row()).value(index.column());
    }
    // Only the top headers carry the column names; the row headers stay empty.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal)
            return columns_.value(section);
        return QVariant();
    }

private:
    // The column names of the last run, in statement order.
    QStringList columns_;
    // One list of cell texts per row, kept in the order the run added them.
    QList<QStringList> rows_;
};

namespace {

// The tree of saved queries, telling whether a name is being edited: the Enter that ends an
// edit reaches the tree too, and must not add a query.
class QueryTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    // state() is protected in the item view, so this subclass makes it public for eventFilter.
    bool editing() const { return state() == QAbstractItemView::EditingState; }
};

// The one section of the saved-queries file that holds every QueryNameN and SQLQueryN key.
const QString SqlQueriesSection = QStringLiteral("SQLQueries");
// Each query node keeps its statement under this role in column 0, beside the name it shows.
constexpr int StatementRole = Qt::UserRole;
// The highest query number loadQueries looks for; loading stops sooner, at the first number with
// no name.
constexpr int LastQueryNumber = 32000;

// Sets the object name and hands the widget back, so each control is created and named in one
// expression.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A name the settings engine reads back: one of blanks only would read as empty and end the list.
QString storableName(const QString& name)
{
    // Example: a name of three blanks is stored as the text of Interface/NewQuery, so the names
    // after it still load.
    return name.trimmed().isEmpty() ? Txt(QStringLiteral("Interface/NewQuery")) : name;
}

} // namespace

// The controls must exist before Form_Load sets their texts and fills the tree.
frmSQLQuery::frmSQLQuery(QWidget* owner, std::unique_ptr<SearchView> mainView)
    : QDialog(owner), mainView_(std::move(mainView))
{
    StartFixedDialog(this, {.name = "frmSQLQuery", .widthTwips = 10635, .heightTwips = 5880, .centred = false});
    // Modeless, so the main window stays usable while a query is written or run.
    setModal(false);
    createControls();
    Form_Load();
}

frmSQLQuery::~frmSQLQuery()
{
    // A window deleted with its owner still keeps what the user typed.
    Form_Unload();
}

// The factory moves mainView out of Open's own parameter; if the factory is not called, that view
// is destroyed when Open returns.
frmSQLQuery* frmSQLQuery::Open(QWidget* owner, std::unique_ptr<SearchView> mainView)
{
    return OneWindow<frmSQLQuery>::show([owner, &mainView] {
        auto* window = new frmSQLQuery(owner, std::move(mainView));
        // Closing deletes the window, so the destructor calls Form_Unload after closeEvent has
        // already saved; the unloaded_ flag keeps that to one write.
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Centred on the screen, whatever the owner's place.
        if (QScreen* screen = window->screen()) {
            QRect frame = window->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
        return window;
    });
}

frmSQLQuery* frmSQLQuery::instance() { return OneWindow<frmSQLQuery>::open(); }

// Each control is placed in twips. The filters on the tree, on its viewport and on the text box
// send keys and right clicks through eventFilter.
void frmSQLQuery::createControls()
{
    lblHelp = named(new QLabel(this), "lblHelp");
    PlaceTwips(lblHelp, 60, 60, 2400, 240);
    rtfHelp = named(new QTextEdit(this), "rtfHelp");
    rtfHelp->setReadOnly(true);
    PlaceTwips(rtfHelp, 0, 300, 2475, 5535);

    treeQueries = named(new QueryTree(this), "treeQueries");
    treeQueries->setHeaderHidden(true);
    treeQueries->setColumnCount(1);
    treeQueries->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click on the node that is already selected starts a rename; a double click runs the query.
    treeQueries->setEditTriggers(QAbstractItemView::SelectedClicked);
    PlaceTwips(treeQueries, 2520, 60, 3255, 4275);
    // Key presses arrive at the tree itself, but mouse presses arrive at its viewport, so both are
    // filtered.
    treeQueries->installEventFilter(this);
    treeQueries->viewport()->installEventFilter(this);

    rows_ = new QueryRowsModel(this);
    lvSQLOutput = named(new QTreeView(this), "lvSQLOutput");
    lvSQLOutput->setRootIsDecorated(false);
    lvSQLOutput->setUniformRowHeights(true);
    lvSQLOutput->setItemsExpandable(false);
    lvSQLOutput->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvSQLOutput->header()->setStretchLastSection(false);
    lvSQLOutput->setModel(rows_);
    PlaceTwips(lvSQLOutput, 5760, 60, 4815, 4275);

    lblSQLQuery = named(new QLabel(this), "lblSQLQuery");
    PlaceTwips(lblSQLQuery, 2520, 4350, 8055, 210);
    txtSQL = named(new QPlainTextEdit(this), "txtSQL");
    txtSQL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus on instead of putting a tab into the statement.
    txtSQL->setTabChangesFocus(true);
    PlaceTwips(txtSQL, 2520, 4560, 8055, 735);
    txtSQL->installEventFilter(this);

    lblStatus = named(new QLabel(this), "lblStatus");
    lblStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setWordWrap(true);
    PlaceTwips(lblStatus, 2520, 5340, 5175, 495);

    cmdExecute = named(new QPushButton(QStringLiteral("Run"), this), "cmdExecute");
    // Enter in the text box must not press a button; eventFilter handles Enter there.
    cmdExecute->setAutoDefault(false);
    // Stays off until FreeQueryButtonTest accepts the text, in txtSQL_Change or on a node click.
    cmdExecute->setEnabled(false);
    PlaceTwips(cmdExecute, 7800, 5340, 1332, 495);
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    cmdCancel->setAutoDefault(false);
    PlaceTwips(cmdCancel, 9240, 5340, 1332, 495);

    mnuPopupQuery = named(new QMenu(this), "mnuPopupQuery");
    mnuPopupQueryAdd = mnuPopupQuery->addAction(QStringLiteral("Add"));
    mnuPopupQueryRename = mnuPopupQuery->addAction(QStringLiteral("Rename"));
    mnuPopupQueryRemove = mnuPopupQuery->addAction(QStringLiteral("Remove"));
    mnuPopupQuery->addSeparator();
    mnuPopupQueryExecute = mnuPopupQuery->addAction(QStringLiteral("Run"));
    mnuPopupQueryAdd->setObjectName(QStringLiteral("mnuPopupQueryAdd"));
    mnuPopupQueryRename->setObjectName(QStringLiteral("mnuPopupQueryRename"));
    mnuPopupQueryRemove->setObjectName(QStringLiteral("mnuPopupQueryRemove"));
    mnuPopupQueryExecute->setObjectName(QStringLiteral("mnuPopupQueryExecute"));
    mnuPopupQueryExecute->setEnabled(false);

    connect(cmdExecute, &QPushButton::clicked, this, &frmSQLQuery::cmdExecute_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSQLQuery::cmdCancel_Click);
    connect(txtSQL, &QPlainTextEdit::textChanged, this, &frmSQLQuery::txtSQL_Change);
    connect(treeQueries, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { treeQueries_NodeClick(node); });
    connect(treeQueries, &QTreeWidget::itemDoubleClicked, this, [this] { treeQueries_DblClick(); });
    // setData, setText and setFlags on a node also emit itemChanged; quiet_ filters out those
    // program changes, so only a rename by the user reaches AfterLabelEdit.
    connect(treeQueries, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) {
        if (!quiet_)
            treeQueries_AfterLabelEdit(node);
    });
    connect(mnuPopupQueryAdd, &QAction::triggered, this, &frmSQLQuery::AddQuery);
    connect(mnuPopupQueryRename, &QAction::triggered, this, &frmSQLQuery::mnuPopupQueryRename_Click);
    connect(mnuPopupQueryRemove, &QAction::triggered, this, &frmSQLQuery::RemoveQuery);
    connect(mnuPopupQueryExecute, &QAction::triggered, this, &frmSQLQuery::runStatement);
}

void frmSQLQuery::Form_Load()
{
    setWindowTitle(MessageTitle());
    ApplyRoundedWindow(cmdExecute);
    ApplyRoundedWindow(cmdCancel);

    mnuPopupQueryAdd->setText(Txt(QStringLiteral("Interface/Add")));
    mnuPopupQueryRename->setText(Txt(QStringLiteral("Interface/Rename")));
    mnuPopupQueryRemove->setText(Txt(QStringLiteral("Interface/Remove")));
    mnuPopupQueryExecute->setText(Txt(QStringLiteral("Interface/RunSQL")));
    lblHelp->setText(Txt(QStringLiteral("Interface/TGMHelpLabel")));
    RichText help(rtfHelp);
    help.clear();
    // CRLF becomes LF so that each line of the help is one paragraph for the bullets below.
    help.append(TxtWithLineBreaks(QStringLiteral("Interface/SQLHelp")).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // All text is selected so the bullet style covers every paragraph, then the selection
    // collapses to the start so nothing shows as selected.
    help.setSelection(0, help.length());
    help.setSelBullet(true);
    help.setSelection(0, 0);
    lblSQLQuery->setText(Txt(QStringLiteral("Interface/SQLQuery")));
    cmdCancel->setText(Txt(QStringLiteral("Interface/Cancel")));
    cmdExecute->setText(Txt(QStringLiteral("Interface/RunSQL")));
    setStatus(QString(), FreeQueryStatusBlue);

    // Loading comes after the captions because the root node takes its name from the text table.
    loadQueries();
    if (StayOnTop)
        SetTopmost(true, this);
}

void frmSQLQuery::closeEvent(QCloseEvent* event)
{
    // Saving here covers the Cancel button, Esc (through reject) and the title bar's close box
    // alike.
    Form_Unload();
    event->accept();
}

void frmSQLQuery::Form_Unload()
{
    // The destructor calls this again after a close, and that second call must not write the file
    // twice.
    if (unloaded_)
        return;
    unloaded_ = true;
    saveQueries();
}

void frmSQLQuery::cmdCancel_Click() { close(); }

// Esc would otherwise only hide the dialog; going through close() runs closeEvent and saves the
// queries.
void frmSQLQuery::reject() { close(); }

void frmSQLQuery::cmdExecute_Click() { runStatement(); }

void frmSQLQuery::runStatement()
{
    SearchSession& session = CurrentSearch();
    // The run uses the catalogue the main window currently has open.
    session.catalogueDbPath = CatalogueDbPath;
    RunFreeQuery(txtSQL->toPlainText(), *this, *mainView_, session);
    // The display run forgets a catalogue whose file has gone, as a search does.
    CatalogueDbPath = session.catalogueDbPath;
}

void frmSQLQuery::txtSQL_Change()
{
    // The button and the menu item always share one state.
    const bool runnable = FreeQueryButtonTest(txtSQL->toPlainText());
    cmdExecute->setEnabled(runnable);
    mnuPopupQueryExecute->setEnabled(runnable);
    // Typing edits the selected saved query in place; setStatement keeps that change from being
    // taken for a rename.
    if (isQuery(nodX_))
        setStatement(nodX_, txtSQL->toPlainText());
}

void frmSQLQuery::txtSQL_KeyPress(int KeyAscii)
{
    // Enter runs whatever the button says (a statement after blanks runs too); the line break
    // still goes into the box afterwards.
    if (KeyAscii == 13)
        runStatement();
}

// ---- the view of the run ----

void frmSQLQuery::clearOutput()
{
    // The status text is cleared, but the label keeps its current colour.
    rows_->clear();
    setStatus(QString(), lblStatus->palette().color(QPalette::WindowText));
    // The repaint shows the empty status at once, before the run keeps the event loop busy.
    lblStatus->repaint();
}

void frmSQLQuery::setStatus(const QString& text, const QColor& colour)
{
    QPalette p = lblStatus->palette();
    p.setColor(QPalette::WindowText, colour);
    lblStatus->setPalette(p);
    lblStatus->setText(text);
}

void frmSQLQuery::setBusy(bool busy)
{
    // The view is hidden while rows are added, so it does not redraw during the run.
    if (busy) {
        setCursor(Qt::WaitCursor);
        lvSQLOutput->hide();
    } else {
        // A run leaves the busy state only through this call, so its rows are shown only after the
        // last addRow.
        rows_->endFill();
        unsetCursor();
        lvSQLOutput->show();
    }
}

void frmSQLQuery::setColumns(const QStringList& names) { rows_->setColumns(names); }

void frmSQLQuery::addRow(const QStringList& values) { rows_->addRow(values); }

// ---- events ----

bool frmSQLQuery::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == txtSQL && enter) {
            txtSQL_KeyPress(13);
            // False lets the text box still receive the Enter and insert the line break.
            return false;
        }
        // While a name is being edited, Delete and Enter belong to the editor: Delete removes
        // characters, and the Enter that ends the edit does not add a query.
        if (watched == treeQueries && !static_cast<QueryTree*>(treeQueries)->editing()) {
            if (key->key() == Qt::Key_Delete) {
                treeQueries_KeyDown(46);
                // True swallows the key, so the tree does not act on it as well.
                return true;
            }
            if (enter) {
                treeQueries_KeyPress(13);
                return true;
            }
        }
    }
    if (watched == treeQueries->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            // The menu works on the selected query, not on the one under the pointer.
            treeQueries_MouseDown(mouse->button(), mouse->globalPosition().toPoint());
            // True stops the press, so the selection does not move to the node under the pointer.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- saved queries ----

QString frmSQLQuery::statementOf(const QTreeWidgetItem* node)
{
    // A null node reads as an empty statement.
    return node ? node->data(0, StatementRole).toString() : QString();
}

// quiet_ stays set only around the setData, so itemChanged sees no rename.
void frmSQLQuery::setStatement(QTreeWidgetItem* node, const QString& statement)
{
    quiet_ = true;
    node->setData(0, StatementRole, statement);
    quiet_ = false;
}

// The new node goes last under root_ and is editable, so it can be renamed in place.
QTreeWidgetItem* frmSQLQuery::addQueryNode(const QString& name, const QString& statement)
{
    quiet_ = true;
    auto* node = new QTreeWidgetItem(root_, QStringList{name});
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    node->setData(0, StatementRole, statement);
    quiet_ = false;
    return node;
}

// quiet_ covers the clear and the root's setup, because both emit itemChanged.
void frmSQLQuery::loadQueries()
{
    quiet_ = true;
    treeQueries->clear();
    root_ = new QTreeWidgetItem(treeQueries, QStringList{Txt(QStringLiteral("Interface/QueriesLabel"))});
    // The root's name cannot be edited by a click; if it is changed anyway, AfterLabelEdit puts
    // the text back.
    root_->setFlags(root_->flags() & ~Qt::ItemIsEditable);
    root_->setExpanded(true);
    quiet_ = false;
    // With the root current, text typed before any query is clicked belongs to no query.
    nodX_ = root_;

    // One read of the section: the keys are looked up in it as the numbered reads would find them.
    const ProfileEntries entries = ProfileFile(ProgramPaths::sqlQueriesPath()).readSection(SqlQueriesSection);
    QHash<QString, QString> values;
    for (const ProfileEntry& e : entries) {
        // Keys are compared lower-cased, and only the first of two keys that differ only in case
        // is kept. Example: QueryName1 and queryname1 both become queryname1, and the earlier
        // value wins.
        const QString key = e.first.toLower();
        if (!values.contains(key))
            values.insert(key, e.second);
    }
    // Numbering must have no gaps: with names 1, 2 and 4 only the first two load. A name with no
    // SQLQueryN gets an empty statement.
    for (int n = 1; n <= LastQueryNumber; ++n) {
        const QString name = values.value(QStringLiteral("queryname%1").arg(n));
        if (name.isEmpty())
            break;
        addQueryNode(name, values.value(QStringLiteral("sqlquery%1").arg(n)));
    }
}

// Queries are numbered from 1 in tree order, so a removed query leaves no gap in the file.
void frmSQLQuery::saveQueries()
{
    ProfileEntries entries;
    for (int k = 0; k < root_->childCount(); ++k) {
        const QTreeWidgetItem* node = root_->child(k);
        entries << ProfileEntry(QStringLiteral("QueryName%1").arg(k + 1), storableName(node->text(0)))
                << ProfileEntry(QStringLiteral("SQLQuery%1").arg(k + 1), statementOf(node));
    }
    ProfileFile file(ProgramPaths::sqlQueriesPath());
    // Rewritten whole, so no query left over from a longer list is read back.
    if (entries.isEmpty())
        file.deleteSection(SqlQueriesSection);
    else
        file.writeSection(SqlQueriesSection, entries);
}

void frmSQLQuery::treeQueries_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    nodX_ = node;
    // The root shows an empty box. nodX_ is set first, so the Change that setPlainText may emit
    // writes the same text back to this node.
    txtSQL->setPlainText(isQuery(node) ? statementOf(node) : QString());
    // setPlainText of the text it already has runs no Change: settle the button anyway.
    const bool runnable = FreeQueryButtonTest(txtSQL->toPlainText());
    cmdExecute->setEnabled(runnable);
    mnuPopupQueryExecute->setEnabled(runnable);
}

// The root gets its name back, and a blank query name becomes the new-query text; quiet_ keeps
// these setText calls from coming back here.
void frmSQLQuery::treeQueries_AfterLabelEdit(QTreeWidgetItem* node)
{
    if (!node)
        return;
    nodX_ = node;
    quiet_ = true;
    if (node == root_)
        node->setText(0, Txt(QStringLiteral("Interface/QueriesLabel")));
    else if (node->text(0).trimmed().isEmpty())
        node->setText(0, Txt(QStringLiteral("Interface/NewQuery")));
    quiet_ = false;
}

void frmSQLQuery::AddQuery()
{
    // nodX_ is set before the clear, so the Change it emits gives the new node an empty statement.
    QTreeWidgetItem* node = addQueryNode(Txt(QStringLiteral("Interface/NewQuery")), QString());
    nodX_ = node;
    treeQueries->setCurrentItem(node);
    txtSQL->clear();
    // Starts the rename at once; the name already set remains if the user only presses Enter.
    treeQueries->editItem(node, 0);
}

void frmSQLQuery::mnuPopupQueryRename_Click()
{
    QTreeWidgetItem* node = treeQueries->currentItem();
    if (!node)
        return;
    nodX_ = node;
    // The root cannot be renamed.
    if (isQuery(node))
        treeQueries->editItem(node, 0);
}

void frmSQLQuery::RemoveQuery()
{
    QTreeWidgetItem* node = treeQueries->currentItem();
    if (!node)
        return;
    nodX_ = node;
    if (!isQuery(node))
        return;
    const MsgResult answer =
        ShowMessageTitled(QString::fromLatin1(ProductName),
                          Txt(QStringLiteral("Interface/RemoveQuery")) + QStringLiteral("\r\n") + node->text(0),
                          MsgIcon::Question, MsgButtons::YesNo);
    if (answer != MsgResult::Yes)
        return;
    // Nothing typed from now on belongs to a query until another one is clicked or added.
    nodX_ = nullptr;
    // Deleting the item also takes it out of the tree, and the next save leaves it out.
    delete node;
}

void frmSQLQuery::treeQueries_DblClick()
{
    QTreeWidgetItem* node = treeQueries->currentItem();
    if (!node)
        return;
    nodX_ = node;
    // A double click runs only a query node, and only when its text is runnable.
    if (isQuery(node) && cmdExecute->isEnabled())
        runStatement();
}

void frmSQLQuery::treeQueries_KeyDown(int KeyCode)
{
    // 46 is the Delete key code that eventFilter passes on.
    if (KeyCode == 46)
        RemoveQuery();
}

void frmSQLQuery::treeQueries_KeyPress(int KeyAscii)
{
    // 13 is the Enter code that eventFilter passes on; Enter in the tree adds a query.
    if (KeyAscii == 13)
        AddQuery();
}

void frmSQLQuery::treeQueries_MouseDown(Qt::MouseButton Button, const QPoint& globalPos)
{
    if (Button != Qt::RightButton)
        return;
    // The menu acts on the current node; a right click with no current node shows nothing.
    QTreeWidgetItem* node = treeQueries->currentItem();
    if (!node)
        return;
    nodX_ = node;
    const bool query = isQuery(node);
    mnuPopupQueryRename->setEnabled(query);
    mnuPopupQueryRemove->setEnabled(query);
    // On a query node the menu allows Rename, Remove and a Run that matches the button. On the
    // root only Add stays on.
    if (query) {
        cmdExecute->setEnabled(FreeQueryButtonTest(txtSQL->toPlainText()));
        mnuPopupQueryExecute->setEnabled(cmdExecute->isEnabled());
    } else {
        mnuPopupQueryExecute->setEnabled(false);
    }
    mnuPopupQueryAdd->setEnabled(true);
    UiServices::instance().popupMenu(mnuPopupQuery, globalPos);
}
