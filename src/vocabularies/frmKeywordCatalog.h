// frmKeywordCatalog: the one window in which keyword catalogues are browsed, used and kept.
// In use mode the user checks terms and synonyms in the term tree, collects them as selected
// keywords and hands them to the editor's keyword list, to the main window's search, or drags
// them onto a thumbnail; in edit mode the user keeps the catalogue files (new, compact, remove).
// The window is split by concern: frmKeywordCatalog.cpp holds the controls, the load, close and
// resize handlers and the modes; frmKeywordCatalogFiles.cpp the catalogue files;
// frmKeywordCatalogTree.cpp the term tree; frmKeywordCatalogUse.cpp the selected keywords;
// frmKeywordCatalogSearch.cpp the search and its hit list; frmKeywordCatalogEdit.cpp the editing
// of terms and synonyms (labels, additions, removals and moves).
//
// It is a top-level window with its opener as transient parent, never a Qt child of it, so that
// it stays usable while the editor keeps the main window disabled.
#pragma once

#include <QDialog>
#include <QPersistentModelIndex>
#include <QTreeWidget>

#include "widgets/WindowKit.h"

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

// The drag data of a term dragged inside the term tree.
inline constexpr char KeywordCatalogTermFormat[] = "application/x-marbotane-keyword-catalog-term";

// A tree view with check boxes whose check handler runs only for the user's own clicks and
// space bar, never for a change made by the program; it reports its mouse and key events to its
// window around Qt's own handling (presses before, releases after). Label edits go through its
// window: BeforeLabelEdit may refuse one as it starts, the typed text reaches LabelEdited after
// the editor closed (the window stores it and sets the label itself), and a cancelled edit is
// reported as LabelEditCancelled. Drops are reported as DragDrop; the view never moves items.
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
    void KeyPress(int KeyAscii);
    void StartDrag();
    void BeforeLabelEdit(QTreeWidgetItem* node, bool& Cancel);
    void LabelEdited(QTreeWidgetItem* node, const QString& NewString);
    void LabelEditCancelled(QTreeWidgetItem* node);
    void DragDrop(const QPoint& position);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // A term dragged from this tree itself.
    bool isOwnTermDrag(const QDropEvent* event) const;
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
    void treeTerms_KeyPress(int KeyAscii);
    void chkSelectSynonyms_Click();

    // ---- search ----
    void cmdSearch_Click();
    void lstTxtSearch_KeyPress(int KeyAscii);
    void treeSearchResult_DblClick();
    void txtStatus_Click();
    // Rebuilds the term tree along the branch path ("Animals/Birds/Eagles") and highlights the term.
    void AddFoundNode(const QString& sFoundNode);

    // ---- editing ----
    void mnuPopupAddSynonym_Click();
    void mnuPopupAddTerm_Click();
    void mnuPopupRename_Click();
    void mnuPopupRemove_Click();
    void treeTerms_BeforeLabelEdit(bool& Cancel);
    // Cancel comes back set when the typed name was refused; the label then keeps its text.
    void AfterLabelEdit(bool& Cancel, const QString& NewString);
    // Stores the new name of WorkNode (trimmed in place); true when stored.
    bool RenameTerm(QString& sNewstring);
    bool RenameSynonym(QString& sNewstring);
    void RemoveItem();
    // The start of a drag in the term tree: true when PressedNode is a term that may move.
    bool treeTerms_OLEStartDrag();
    // A drop of PressedNode onto the node (nullptr: no node under the pointer).
    void treeTerms_OLEDragDrop(QTreeWidgetItem* target);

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
    // A node added for a new term or synonym whose name is not stored yet.
    static bool IsPlaceholder(const QTreeWidgetItem* node);
    // Whether the node is the ancestor or lies below it.
    static bool IsUnder(const QTreeWidgetItem* ancestor, const QTreeWidgetItem* node);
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
    // The work lists of a path rewrite: old paths, and their new paths at the same index.
    QStringList lstTempo[2];

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void connectHandlers();
    void writeLegend();
    void setStatus(const QString& text, const QColor& colour);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Chooses and opens the catalogue as the load does; false when the folder is missing.
    bool chooseCatalogAtLoad();
    // Opens KCDatabaseFile, checks the root and loads the top level.
    void openAndLoadRoot();
    // Empties the term tree and adds its root, unchecked and with nothing below.
    QTreeWidgetItem* resetTreeToRoot();
    void closeCatalog();
    void reportCannotOpen(const QString& engineText);
    // The layout rules of the right column that follow the mode.
    void placeModeControls();
    // Term tree helpers.
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& text, const QString& tag);
    QTreeWidgetItem* addSynonymNode(QTreeWidgetItem* term, const QString& text);
    QTreeWidgetItem* selectedTerm() const;
    static void setPlaceholder(QTreeWidgetItem* node, bool placeholder);
    static void setNodeTag(QTreeWidgetItem* node, const QString& tag);
    void dropChildren(QTreeWidgetItem* node);
    void removeNode(QTreeWidgetItem* node);
    void loadLevel(QTreeWidgetItem* node);
    QList<QTreeWidgetItem*> checkedNodesInAdditionOrder() const;
    QStringList checkedEntries() const;
    QString searchText() const;
    // Hands the search text to the main window's search.
    void runMainSearch();
    // Editing helpers.
    void showHitList(bool shown);
    // Back to the term tree with the hit list and the status line emptied.
    void dropHitList();
    void refuse(const QString& text);
    QTreeWidgetItem* addPlaceholder(bool synonym);
    void startLabelEdit(QTreeWidgetItem* node);
    void labelEditCancelled(QTreeWidgetItem* node);
    // The distinct paths of the branch below the term (path, term); false after the box.
    bool selectBranchPaths(const QString& path, const QString& term, QStringList& paths);
    // The synonyms value of a term node from its synonym children, replacing or leaving out one.
    QString synonymsValue(QTreeWidgetItem* term, QTreeWidgetItem* changed, const QString* newText) const;
    bool storeSynonyms(QTreeWidgetItem* term, const QString& value);
    // Whether a row of this path holds the name, letter case ignored; false after the box.
    bool nameTakenUnder(const QString& path, const QString& name, bool& taken);
    QTreeWidgetItem* siblingNamed(QTreeWidgetItem* node, const QString& name) const;
    void retagBranch(QTreeWidgetItem* term);
    QTreeWidgetItem* acceptedName(QString& name, bool term);
    // The updates of the work lists, each old path to its new one; false after the box.
    bool rewritePaths();

    // While the popup menu runs, a label edit its entry asks for waits until it has gone.
    bool popupOpen_ = false;
    QPersistentModelIndex editAfterPopup_;

    QWidget* owner_ = nullptr;
    bool loadStopped_ = false;
    bool unloaded_ = false;
    quint64 nextSerial_ = 0;
};
