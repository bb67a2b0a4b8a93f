// frmSQLQuery, the free query window: the user types (or picks from the saved queries) a SELECT
// or PRAGMA statement, runs it on the catalogue opened read-only, sees the rows as a table and,
// when they hold Folder and File, as the main window's result. It is modeless, owned by the main
// window and open at most once; the saved queries are read from SQLQueries.ini when it opens and
// written back whole whenever it closes.
#pragma once

#include <QDialog>
#include <memory>

#include "search/FreeQuery.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QueryRowsModel;

class frmSQLQuery : public QDialog, public FreeQueryView {
    Q_OBJECT
public:
    // mainView: the main window as the search run sees it (owned by the window from then on).
    frmSQLQuery(QWidget* owner, std::unique_ptr<SearchView> mainView);
    ~frmSQLQuery() override;

    // Shows the window owned by owner, or brings the open one forward.
    static frmSQLQuery* Open(QWidget* owner, std::unique_ptr<SearchView> mainView);
    static frmSQLQuery* instance();

    // ---- handlers ----
    void Form_Load();
    // Writes the saved queries; runs once, however the window closes.
    void Form_Unload();
    void cmdExecute_Click();
    void cmdCancel_Click();
    void txtSQL_Change();
    void txtSQL_KeyPress(int KeyAscii);

    // ---- saved queries ----
    void AddQuery();
    void RemoveQuery();
    void treeQueries_NodeClick(QTreeWidgetItem* node);
    void treeQueries_AfterLabelEdit(QTreeWidgetItem* node);
    void treeQueries_DblClick();
    void treeQueries_KeyDown(int KeyCode);
    void treeQueries_KeyPress(int KeyAscii);
    void treeQueries_MouseDown(Qt::MouseButton Button, const QPoint& globalPos);
    void mnuPopupQueryRename_Click();

    // The root node and the statement kept by a query node.
    QTreeWidgetItem* rootNode() const { return root_; }
    static QString statementOf(const QTreeWidgetItem* node);
    QTreeWidgetItem* currentNode() const { return nodX_; }

    // ---- controls ----
    QLabel* lblHelp;
    QTextEdit* rtfHelp;
    QTreeWidget* treeQueries;
    QTreeView* lvSQLOutput;
    QLabel* lblSQLQuery;
    QPlainTextEdit* txtSQL;
    QLabel* lblStatus;
    QPushButton* cmdExecute;
    QPushButton* cmdCancel;
    QMenu* mnuPopupQuery;
    QAction* mnuPopupQueryAdd;
    QAction* mnuPopupQueryRename;
    QAction* mnuPopupQueryRemove;
    QAction* mnuPopupQueryExecute;

    // ---- FreeQueryView ----
    void clearOutput() override;
    void setStatus(const QString& text, const QColor& colour) override;
    void setBusy(bool busy) override;
    void setColumns(const QStringList& names) override;
    void addRow(const QStringList& values) override;

    // Esc closes the window as Cancel does, saving the queries.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void loadQueries();
    void saveQueries();
    QTreeWidgetItem* addQueryNode(const QString& name, const QString& statement);
    void setStatement(QTreeWidgetItem* node, const QString& statement);
    bool isQuery(const QTreeWidgetItem* node) const { return node && node != root_; }
    void runStatement();

    std::unique_ptr<SearchView> mainView_;
    QueryRowsModel* rows_;
    QTreeWidgetItem* root_ = nullptr;
    QTreeWidgetItem* nodX_ = nullptr;
    bool unloaded_ = false;
    bool quiet_ = false; // set while the program itself changes a node
};
