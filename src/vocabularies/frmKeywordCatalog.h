// frmKeywordCatalog: the one window in which keyword catalogues are browsed, used and kept.
// In use mode the user checks terms and synonyms in the term tree, collects them as selected
// keywords and hands them to the editor's keyword list, to the main window's search, or drags
// them onto a thumbnail; in edit mode the user keeps the catalogue files (new, compact, remove).
// The window is split by concern: frmKeywordCatalog.cpp holds the controls, the load, close and
// resize handlers and the modes; frmKeywordCatalogFiles.cpp the catalogue files;
// frmKeywordCatalogTree.cpp the term tree; frmKeywordCatalogUse.cpp the selected keywords.
//
// It is a top-level window with its opener as transient parent, never a Qt child of it, so that
// it stays usable while the editor keeps the main window disabled.
#pragma once

#include <QDialog>
#include <QTreeWidget>

#include "common/WindowKit.h"

class ClickLabel;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMimeData;
class QPushButton;
class QTextEdit;

// A tree view with check boxes whose check handler runs only for the user's own clicks and
// space bar, never for a change made by the program; it reports its mouse and key events to its
// window around Qt's own handling (presses before, releases after).
class KcTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit KcTreeView(QWidget* parent = nullptr);
    // The user changed the check box of the node at this index.
    void userChecked(const QModelIndex& index);

signals:
    void NodeCheck(QTreeWidgetItem* node);
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& position);
    void MouseUp();
    void KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    void KeyUp();
    void StartDrag();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
};

// Who opens the window; each sets the mode flags its own way first.
enum class KeywordCatalogOpener {
    MainWindowLink, // the main window's search link: search mode, edit mode unchanged
    MainWindowEdit, // F7
    MainWindowUse,  // F6
    EditorLink,     // the editor's link: use mode, add to the editor, no owner
    EditorOptions,  // the editor options' link: edit mode, modal
    WordAnalysis,   // after the word analysis built a catalogue: edit mode
};

class frmKeywordCatalog : public QDialog {
    Q_OBJECT
public:
    explicit frmKeywordCatalog(QWidget* owner = nullptr);
    ~frmKeywordCatalog() override;

    // The open window, or nullptr.
    static frmKeywordCatalog* instance();
    // Sets the flags as the opener does and shows the window: modeless, or modal for the
    // editor options (then returns once it is closed, with nullptr). An open window is only
    // brought forward. Returns nullptr when the load closed the window again.
    static frmKeywordCatalog* Open(KeywordCatalogOpener opener, QWidget* owner);
    // The editor options' link: edit mode, modal over the options dialog.
    static void OpenFromEditorOptions(QWidget* optionsDialog);
    // Closes the catalogue the open window holds and opens KCDatabaseFile in its place, from
    // the top level (the catalogue builder of the word analysis calls it before it reuses the
    // handle, and the window then shows the new catalogue). Does nothing without a window.
    static void ReopenCatalog();

    // ---- the window's handlers ----
    void Form_Load();
    void Form_Unload();
    void Form_Resize();
    void SetEditOrUse();
    void optEditOrUse_Click(int Index);
    void optAddOrSearch_Click(int Index);
    void cmdCancel_Click();
    void cmdErase_Click();

    // ---- catalogue files ----
    void OpenKCDatabase();
    void SetKCDatabases();
    void treeDatabase_NodeCheck(QTreeWidgetItem* Node);
    void lblNewDB_Click();
    void lblCompactDB_Click();
    void lblRemoveDB_Click();

    // ---- the term tree ----
    void ExpandNode(QTreeWidgetItem* CurrentNode);
    void treeTerms_NodeCheck(QTreeWidgetItem* Node);
    void treeTerms_NodeClick(QTreeWidgetItem* Node);
    void treeTerms_DblClick();
    void treeTerms_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift);
    void treeTerms_KeyUp();
    void treeTerms_MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint& position);
    void treeTerms_MouseUp();
    void chkSelectSynonyms_Click();

    // ---- use mode ----
    void SetSelectedKeywords();
    void CountSelectedKeywords();
    void cmdOK_Click();
    void treeSelectedKeywords_NodeCheck(QTreeWidgetItem* Node);
    void treeSelectedKeywords_DblClick();
    // The drag data of the checked entries (plain text, "; " between them); sets
    // KeywordsDragFromCatalog.
    QMimeData* treeSelectedKeywords_OLEStartDrag();
    void lblRemoveAllSelectedKeywords_Click();

    // ---- node conventions of the term tree ----
    static QString NodeKey(const QTreeWidgetItem* node);
    static QString NodeTag(const QTreeWidgetItem* node);
    static bool IsChecked(const QTreeWidgetItem* node);
    static void SetChecked(QTreeWidgetItem* node, bool checked);
    bool IsRoot(const QTreeWidgetItem* node) const;
    static bool IsSynonym(const QTreeWidgetItem* node);
    QTreeWidgetItem* RootNode() const;
    // The status line's text and colour.
    QString StatusText() const;
    QColor StatusColour() const;

    // ---- controls ----
    KcTreeView* treeTerms;
    QTreeWidget* treeSearchResult;
    QCheckBox* chkSelectSynonyms;
    QTextEdit* txtStatus;
    QLabel* lblLegend;
    QTextEdit* rtfLegend;
    QLabel* lblHelp;
    QTextEdit* rtfHelp;
    QLabel* lblDatabase;
    KcTreeView* treeDatabase;
    QLabel* lblSelectedKeywords;
    KcTreeView* treeSelectedKeywords;
    ClickLabel* lblNewDB;
    ClickLabel* lblRemoveDB;
    ClickLabel* lblCompactDB;
    ClickLabel* lblRemoveAllSelectedKeywords;
    QGroupBox* FrameEditOrUse;
    OptionGroup* optEditOrUse;
    QGroupBox* FrameAddOrSearch;
    OptionGroup* optAddOrSearch;
    ClickLabel* cmdErase;
    QComboBox* lstTxtSearch;
    QPushButton* cmdSearch;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QMenu* mnuPopup;
    QAction* mnuPopupAddSynonym;
    QAction* mnuPopupAddTerm;
    QAction* mnuPopupRename;
    QAction* mnuPopupRemove;

    // ---- state of the term tree ----
    QTreeWidgetItem* WorkNode = nullptr;
    QTreeWidgetItem* PressedNode = nullptr;
    bool CtrlDown = false;
    bool UncheckOnMouseUp = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void connectHandlers();
    void writeLegend();
    void setStatus(const QString& text, const QColor& colour);
    // Chooses and opens the catalogue as the load does; false when the folder is missing.
    bool chooseCatalogAtLoad();
    // Opens KCDatabaseFile, checks the root and loads the top level.
    void openAndLoadRoot();
    void closeCatalog();
    void reportCannotOpen(const QString& engineText);
    // The layout rules of the right column that follow the mode.
    void placeModeControls();
    // Term tree helpers.
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& text, const QString& tag);
    void dropChildren(QTreeWidgetItem* node);
    void removeNode(QTreeWidgetItem* node);
    void loadLevel(QTreeWidgetItem* node);
    QList<QTreeWidgetItem*> checkedNodesInAdditionOrder() const;
    QStringList checkedEntries() const;
    QString searchText() const;
    // Hands the search text to the main window's search.
    void runMainSearch();

    QWidget* owner_ = nullptr;
    bool loadStopped_ = false;
    bool unloaded_ = false;
    quint64 nextSerial_ = 0;
};
