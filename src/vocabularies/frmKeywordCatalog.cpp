// The keyword catalogue window: its controls, the openers, the load, close and resize handlers,
// and the switching between edit and use mode.
#include "vocabularies/frmKeywordCatalog.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QMouseEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

#include "common/KeywordCatalogFlags.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "vocabularies/KeywordCatalogFiles.h"
#include "vocabularies/VocabularyEditor.h"
#include "widgets/ClickLabel.h"
#include "widgets/DialogKit.h"
#include "widgets/RichText.h"
#include "widgets/WindowKit.h"
#include "widgets/WindowPictures.h"

namespace {

// The design, in twips of the window's inner area.
constexpr int InnerWidth = 9945;
constexpr int InnerHeight = 9210;
// Wide enough for the longest option caption (the French search option).
constexpr int RightColumnWidth = 3840;
// Heights in twips used by the layout below.
constexpr int LinkHeight = 255;
constexpr int HeadingHeight = 285;
constexpr int ButtonHeight = 375;
constexpr int FrameHeight = 900;
constexpr int StatusHeight = 600;
constexpr int LegendHeight = 1350;
// Height of the catalogue tree in use mode, where the selected-keywords list sits beneath it.
constexpr int SelectedKeywordsDatabaseHeight = 2800;

// Reports the user's own check-box changes (a click or the space bar) to the tree; a change made
// by the program passes no delegate and so runs no check handler. It also carries label edits to
// the window: an edit may be refused before its editor opens, and the typed text is handed over
// once the editor has closed, never written into the item by Qt.
class UserCheckDelegate : public QStyledItemDelegate {
public:
    // A closeEditor hint of RevertModelCache means the edit was abandoned; the cancel is reported
    // for the node that createEditor recorded. A committed edit is reported through setModelData
    // instead.
    explicit UserCheckDelegate(KcTreeView* tree) : QStyledItemDelegate(tree), tree_(tree)
    {
        connect(this, &QAbstractItemDelegate::closeEditor, this,
                [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                    if (hint == QAbstractItemDelegate::RevertModelCache)
                        later(editing_, QString(), false);
                });
    }

    // The check state is compared before and after the default handling. NodeCheck is emitted only
    // when that handling took the event and actually changed the state, so a setCheckState call
    // made by the program never reaches this path.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        const QVariant before = index.data(Qt::CheckStateRole);
        const bool handled = QStyledItemDelegate::editorEvent(event, model, option, index);
        if (handled && index.isValid() && index.data(Qt::CheckStateRole) != before)
            tree_->userChecked(index);
        return handled;
    }

    // The window can refuse the edit through the cancel flag, and then no editor opens. The index
    // is kept so that a later abandonment can name the node.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        bool cancel = false;
        emit tree_->BeforeLabelEdit(tree_->itemFromIndex(index), cancel);
        if (cancel)
            return nullptr;
        editing_ = index;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    // The base is not called, so the model keeps its old text; only the typed text travels on, and
    // only from a line editor.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            later(index, line->text(), true);
    }

private:
    // The window may take the node out of the tree: it runs once the editor is gone.
    void later(const QPersistentModelIndex& index, const QString& text, bool stored) const
    {
        // Guards against the tree being destroyed before the queued call runs. The persistent
        // index becomes invalid if the row has been removed meanwhile, and then nothing is
        // emitted.
        QPointer<KcTreeView> tree = tree_;
        // Queued, so the handler runs after the editor has closed and the delegate call has
        // returned, when it may remove or rebuild the node.
        QMetaObject::invokeMethod(
            tree_,
            [tree, index, text, stored] {
                if (!tree || !index.isValid())
                    return;
                QTreeWidgetItem* node = tree->itemFromIndex(index);
                if (stored)
                    emit tree->LabelEdited(node, text);
                else
                    emit tree->LabelEditCancelled(node);
            },
            Qt::QueuedConnection);
    }

    KcTreeView* tree_;
    // Mutable because createEditor is a const override.
    mutable QPersistentModelIndex editing_;
};

// Framed, centred heading the width of the right column. It is made at 0,0; Form_Resize and
// placeModeControls move it.
QLabel* Heading(QWidget* parent, const char* name)
{
    QLabel* label = MakeLabel(parent, name, QString(), 0, 0, RightColumnWidth, HeadingHeight);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);
    return label;
}

// An empty translation leaves the design caption. Labels, buttons and group boxes are handled; any
// other control is left unchanged.
void SetCaption(QWidget* control, const char* key)
{
    const QString text = Txt(QLatin1String(key));
    if (text.isEmpty())
        return;
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* frame = qobject_cast<QGroupBox*>(control))
        frame->setTitle(text);
}

// A link's caption shows each "&" as it is.
void SetLinkCaption(ClickLabel* link, const char* key)
{
    const QString text = Txt(QLatin1String(key));
    if (!text.isEmpty())
        link->setText(text);
}

// Turns each literal backslash-n pair into CRLF, e.g. "a\nb" typed as four characters becomes "a",
// CR, LF, "b".
QString WithLineBreaks(const QString& text)
{
    QString t = text;
    return t.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
}

} // namespace

// ---- KcTreeView ----

KcTreeView::KcTreeView(QWidget* parent) : QTreeWidget(parent)
{
    // Single column, no header. Double-click is kept for the window's own handler instead of
    // expanding the node.
    setHeaderHidden(true);
    setColumnCount(1);
    setItemDelegate(new UserCheckDelegate(this));
    setExpandsOnDoubleClick(false);
    // No label edits until SetEditOrUse enables them for treeTerms in edit mode.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Called by the delegate only for check changes the user made.
void KcTreeView::userChecked(const QModelIndex& index)
{
    if (QTreeWidgetItem* item = itemFromIndex(index))
        emit NodeCheck(item);
}

// The right button belongs to the popup menu, which concerns the selected node: the press
// neither selects nor makes current the node under the pointer. Handed on after the menu has
// run, it would make the clicked node current again, and that ends the label edit a menu entry
// has just started, with the placeholder's text.
void KcTreeView::mousePressEvent(QMouseEvent* event)
{
    // MouseDown is emitted for every button before any default handling.
    emit MouseDown(event->button(), event->modifiers(), event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

// MouseUp follows every release, after the default handling for buttons other than the right one.
void KcTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        event->accept();
    else
        QTreeWidget::mouseReleaseEvent(event);
    emit MouseUp();
}

void KcTreeView::keyPressEvent(QKeyEvent* event)
{
    // A key the label editor passed on (Enter ends the edit) is no key of the tree's own.
    if (state() == QAbstractItemView::EditingState) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    // Emitted before the default handling, so the handlers see the key while the current node is
    // still the one it was pressed on. KeyPress carries the first UTF-16 unit of the text.
    emit KeyDown(event->key(), event->modifiers());
    if (!event->text().isEmpty())
        emit KeyPress(event->text().at(0).unicode());
    QTreeWidget::keyPressEvent(event);
}

// KeyUp comes after the default handling.
void KcTreeView::keyReleaseEvent(QKeyEvent* event)
{
    QTreeWidget::keyReleaseEvent(event);
    emit KeyUp();
}

// Qt's own drag never starts; the window builds and runs the QDrag itself (see connectHandlers).
void KcTreeView::startDrag(Qt::DropActions) { emit StartDrag(); }

// A drag counts as the tree's own only when it comes from this same tree and carries the term
// format.
bool KcTreeView::isOwnTermDrag(const QDropEvent* event) const
{
    return event->source() == this && event->mimeData()->hasFormat(QLatin1String(KeywordCatalogTermFormat));
}

// Drags from other trees or applications are refused over the tree.
void KcTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (isOwnTermDrag(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void KcTreeView::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

// The window moves the rows and reloads the tree; Qt moves no item itself.
void KcTreeView::dropEvent(QDropEvent* event)
{
    if (!isOwnTermDrag(event)) {
        event->ignore();
        return;
    }
    // Reported as the only action the drag offers.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Only the drop position is passed; the window finds the node under it, which may be none.
    emit DragDrop(event->position().toPoint());
}

// ---- the window ----

frmKeywordCatalog::frmKeywordCatalog(QWidget* owner) : QDialog(nullptr), owner_(owner)
{
    // Registered first, so instance() finds this window while it is still being built and loaded.
    OneWindow<frmKeywordCatalog>::hold(this);
    // Not a Qt child of its opener: the editor disables the main window, and this window must
    // stay usable then. Placed and sized as it was last closed, as the load step reads it. Deleted
    // on close only when modeless: a modal one is deleted by its opener.
    StartFixedDialog(this, {.name = "frmKeywordCatalog", .widthTwips = InnerWidth, .heightTwips = InnerHeight,
                            .caption = QStringLiteral("Keyword Catalog"), .centred = false,
                            .flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                     Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint,
                            .besideOwner = owner, .resizable = true});
    // Closing this window never ends the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    createControls();
    connectHandlers();
    // Lays out the controls from the design size before the load step changes the geometry.
    Form_Resize();
}

// Runs closeCatalog if Form_Unload never ran, e.g. when the window is deleted without having been
// closed.
frmKeywordCatalog::~frmKeywordCatalog()
{
    if (!unloaded_)
        closeCatalog();
    OneWindow<frmKeywordCatalog>::release(this);
}

frmKeywordCatalog* frmKeywordCatalog::instance() { return OneWindow<frmKeywordCatalog>::open(); }

// The mode flags are set before the search for an open window, so every opener changes them.
// MainWindowLink sets only the search flag and leaves the edit flag unchanged. An open window is
// only brought to the front and returned.
frmKeywordCatalog* frmKeywordCatalog::Open(KeywordCatalogOpener opener, QWidget* owner)
{
    switch (opener) {
    case KeywordCatalogOpener::MainWindowLink:
        KCSearchMode = true;
        break;
    case KeywordCatalogOpener::MainWindowEdit:
    case KeywordCatalogOpener::EditorOptions:
    case KeywordCatalogOpener::WordAnalysis:
        KCEditMode = true;
        KCSearchMode = false;
        break;
    case KeywordCatalogOpener::MainWindowUse:
    case KeywordCatalogOpener::EditorLink:
        KCEditMode = false;
        KCSearchMode = false;
        break;
    }
    if (frmKeywordCatalog* open = instance()) {
        open->raise();
        open->activateWindow();
        return open;
    }
    // Only the editor's options open the window modally.
    const bool modal = opener == KeywordCatalogOpener::EditorOptions;
    // Opened from the editor's link, the window has no owner.
    auto* window = new frmKeywordCatalog(opener == KeywordCatalogOpener::EditorLink ? nullptr : owner);
    window->Form_Load();
    // Set when no catalogue could be chosen; the window is never shown.
    if (window->loadStopped_) {
        delete window;
        return nullptr;
    }
    if (modal) {
        window->setWindowModality(Qt::ApplicationModal);
        // Blocks until the window closes, then the caller deletes it; nullptr is returned because
        // the window no longer exists.
        UiServices::instance().execModal(window);
        delete window;
        return nullptr;
    }
    // A modeless window is deleted by Qt when it closes.
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    ShowInFront(window);
    return window;
}

// Returns only after the modal window has closed.
void frmKeywordCatalog::OpenFromEditorOptions(QWidget* optionsDialog)
{
    Open(KeywordCatalogOpener::EditorOptions, optionsDialog);
}

// Does nothing when no window is open; otherwise the catalogue is closed, the root is reloaded and
// the list of catalogues refreshed.
void frmKeywordCatalog::ReopenCatalog()
{
    frmKeywordCatalog* w = instance();
    if (!w)
        return;
    w->closeCatalog();
    w->openAndLoadRoot();
    w->SetKCDatabases();
}

void frmKeywordCatalog::createControls()
{
    treeTerms = new KcTreeView(this);
    treeTerms->setObjectName(QStringLiteral("treeTerms"));
    // Design width 9945 - 3840 - 75 = 6030 twips, leaving the right column free.
    PlaceTwips(treeTerms, 0, 0, InnerWidth - RightColumnWidth - 75, 6180);
    treeSearchResult = new QTreeWidget(this);
    treeSearchResult->setObjectName(QStringLiteral("treeSearchResult"));
    treeSearchResult->setHeaderHidden(true);
    // Hidden until it is needed. It takes treeTerms' geometry in Form_Load and Form_Resize, so it
    // covers that tree exactly.
    treeSearchResult->hide();
    chkSelectSynonyms = MakeCheckBox(this, "chkSelectSynonyms", QStringLiteral("Select synonyms automatically"), 0,
                                     6185, 4500);
    txtStatus = new QTextEdit(this);
    txtStatus->setObjectName(QStringLiteral("txtStatus"));
    txtStatus->setReadOnly(true);
    txtStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtStatus->setFrameShape(QFrame::Box);
    QPalette statusPalette = txtStatus->palette();
    // The read-only status box takes the button colour as its background.
    statusPalette.setColor(QPalette::Base, statusPalette.color(QPalette::Button));
    txtStatus->setPalette(statusPalette);
    // Mouse events of a text edit reach its viewport, so the filter is installed there; see
    // eventFilter.
    txtStatus->viewport()->installEventFilter(this);
    PlaceTwips(txtStatus, 0, 6490, 6510, StatusHeight);
    lblLegend = MakeLabel(this, "lblLegend", QStringLiteral("Legend"), 50, 7090, 3000);
    rtfLegend = new QTextEdit(this);
    rtfLegend->setObjectName(QStringLiteral("rtfLegend"));
    rtfLegend->setReadOnly(true);
    PlaceTwips(rtfLegend, 50, 7345, 4900, LegendHeight);
    lblHelp = MakeLabel(this, "lblHelp", QStringLiteral("Help"), 4950, 7090, 3000);
    rtfHelp = new QTextEdit(this);
    rtfHelp->setObjectName(QStringLiteral("rtfHelp"));
    rtfHelp->setReadOnly(true);
    PlaceTwips(rtfHelp, 4950, 7345, 4900, LegendHeight);

    lblDatabase = Heading(this, "lblDatabase");
    treeDatabase = new KcTreeView(this);
    treeDatabase->setObjectName(QStringLiteral("treeDatabase"));
    treeDatabase->setRootIsDecorated(false);
    lblSelectedKeywords = Heading(this, "lblSelectedKeywords");
    treeSelectedKeywords = new KcTreeView(this);
    treeSelectedKeywords->setObjectName(QStringLiteral("treeSelectedKeywords"));
    treeSelectedKeywords->setRootIsDecorated(false);
    treeSelectedKeywords->setDragEnabled(true);
    treeSelectedKeywords->setDragDropMode(QAbstractItemView::DragOnly);
    // Made at 0,0 and positioned by Form_Resize.
    lblNewDB = MakeLink(this, "lblNewDB", QStringLiteral("New catalog"), 0, 0, RightColumnWidth);
    lblRemoveDB = MakeLink(this, "lblRemoveDB", QStringLiteral("Remove catalog"), 0, 0, RightColumnWidth);
    lblCompactDB = MakeLink(this, "lblCompactDB", QStringLiteral("Compact catalog"), 0, 0, RightColumnWidth);
    lblRemoveAllSelectedKeywords = MakeLink(this, "lblRemoveAllSelectedKeywords",
                                            QStringLiteral("Remove all selected keywords"), 0, 0, RightColumnWidth);

    FrameEditOrUse = MakeFrame(this, "FrameEditOrUse", QString(), 0, 0, RightColumnWidth, FrameHeight);
    optEditOrUse = new OptionGroup(this);
    FrameAddOrSearch = MakeFrame(this, "FrameAddOrSearch", QString(), 0, 0, RightColumnWidth, FrameHeight);
    optAddOrSearch = new OptionGroup(this);
    const char* const editOrUse[] = {"Edit Keyword Catalog", "Use Keyword Catalog"};
    const char* const addOrSearch[] = {"Add the selected keywords", "Use Keyword catalog"};
    // Value 0 and 1 for the two radio buttons of each frame, 300 twips apart (tops 240 and 540).
    for (int i = 0; i < 2; ++i) {
        auto* edit = new QRadioButton(QLatin1String(editOrUse[i]), FrameEditOrUse);
        edit->setObjectName(QStringLiteral("optEditOrUse(%1)").arg(i));
        PlaceTwips(edit, 90, 240 + i * 300, RightColumnWidth - 150, 255);
        optEditOrUse->add(i, edit);
        auto* add = new QRadioButton(QLatin1String(addOrSearch[i]), FrameAddOrSearch);
        add->setObjectName(QStringLiteral("optAddOrSearch(%1)").arg(i));
        PlaceTwips(add, 90, 240 + i * 300, RightColumnWidth - 150, 255);
        optAddOrSearch->add(i, add);
    }

    cmdErase = new ClickLabel(this);
    cmdErase->setObjectName(QStringLiteral("cmdErase"));
    cmdErase->setPixmap(WindowPicture("Erase"));
    cmdErase->setAlignment(Qt::AlignCenter);
    cmdErase->setCursor(Qt::PointingHandCursor);
    PlaceTwips(cmdErase, 60, 0, 330, ButtonHeight);
    lstTxtSearch = new QComboBox(this);
    lstTxtSearch->setObjectName(QStringLiteral("lstTxtSearch"));
    lstTxtSearch->setEditable(true);
    lstTxtSearch->setInsertPolicy(QComboBox::NoInsert);
    PlaceTwips(lstTxtSearch, 450, 0, 2850, ButtonHeight);
    cmdSearch = MakeButton(this, "cmdSearch", QStringLiteral("Search"), 3360, 0, 1200, ButtonHeight);
    cmdOK = MakeButton(this, "cmdOK", QStringLiteral("Add the selected keywords"), 0, 0, 3600, ButtonHeight);
    // Stays disabled until other handlers enable it.
    cmdOK->setEnabled(false);
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Exit"), 0, 0, 1200, ButtonHeight);
    // No button reacts to Enter; keyPressEvent also swallows Enter at the window level.
    for (QPushButton* b : {cmdSearch, cmdOK, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // The English captions here are replaced by translations in Form_Load where these exist.
    mnuPopup = new QMenu(this);
    mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    mnuPopupAddSynonym = mnuPopup->addAction(QStringLiteral("New synonym"));
    mnuPopupAddTerm = mnuPopup->addAction(QStringLiteral("New keyword"));
    mnuPopupRename = mnuPopup->addAction(QStringLiteral("Rename"));
    mnuPopupRemove = mnuPopup->addAction(QStringLiteral("Delete"));
    mnuPopupAddSynonym->setObjectName(QStringLiteral("mnuPopupAddSynonym"));
    mnuPopupAddTerm->setObjectName(QStringLiteral("mnuPopupAddTerm"));
    mnuPopupRename->setObjectName(QStringLiteral("mnuPopupRename"));
    mnuPopupRemove->setObjectName(QStringLiteral("mnuPopupRemove"));
}

void frmKeywordCatalog::connectHandlers()
{
    connect(treeTerms, &KcTreeView::NodeCheck, this, &frmKeywordCatalog::treeTerms_NodeCheck);
    connect(treeTerms, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { treeTerms_NodeClick(node); });
    connect(treeTerms, &QTreeWidget::itemDoubleClicked, this, [this] { treeTerms_DblClick(); });
    connect(treeTerms, &KcTreeView::KeyDown, this, &frmKeywordCatalog::treeTerms_KeyDown);
    connect(treeTerms, &KcTreeView::KeyUp, this, &frmKeywordCatalog::treeTerms_KeyUp);
    connect(treeTerms, &KcTreeView::MouseDown, this, &frmKeywordCatalog::treeTerms_MouseDown);
    connect(treeTerms, &KcTreeView::MouseUp, this, &frmKeywordCatalog::treeTerms_MouseUp);
    connect(treeTerms, &KcTreeView::KeyPress, this, &frmKeywordCatalog::treeTerms_KeyPress);
    // The node is dropped; the handler decides from the window's own state.
    connect(treeTerms, &KcTreeView::BeforeLabelEdit, this, [this](QTreeWidgetItem*, bool& Cancel) {
        treeTerms_BeforeLabelEdit(Cancel);
    });
    connect(treeTerms, &KcTreeView::LabelEdited, this, [this](QTreeWidgetItem* node, const QString& text) {
        // The edit ends on the node it started on, also when a click elsewhere ended it.
        WorkNode = node;
        // AfterLabelEdit gets a fresh flag each time.
        bool Cancel = false;
        AfterLabelEdit(Cancel, text);
    });
    connect(treeTerms, &KcTreeView::LabelEditCancelled, this, &frmKeywordCatalog::labelEditCancelled);
    // treeTerms_OLEStartDrag may refuse the drag. The payload is empty: the format only marks it
    // as an own term drag for isOwnTermDrag, and the window knows which node is being moved.
    connect(treeTerms, &KcTreeView::StartDrag, this, [this] {
        if (!treeTerms_OLEStartDrag())
            return;
        auto* drag = new QDrag(treeTerms);
        auto* data = new QMimeData;
        data->setData(QLatin1String(KeywordCatalogTermFormat), QByteArray());
        drag->setMimeData(data);
        // Blocks until the drop or the abort; a drop on treeTerms arrives through dropEvent as
        // DragDrop.
        drag->exec(Qt::CopyAction, Qt::CopyAction);
    });
    connect(treeTerms, &KcTreeView::DragDrop, this,
            [this](const QPoint& position) { treeTerms_OLEDragDrop(treeTerms->itemAt(position)); });
    connect(mnuPopupAddSynonym, &QAction::triggered, this, &frmKeywordCatalog::mnuPopupAddSynonym_Click);
    connect(mnuPopupAddTerm, &QAction::triggered, this, &frmKeywordCatalog::mnuPopupAddTerm_Click);
    connect(mnuPopupRename, &QAction::triggered, this, &frmKeywordCatalog::mnuPopupRename_Click);
    connect(mnuPopupRemove, &QAction::triggered, this, &frmKeywordCatalog::mnuPopupRemove_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmKeywordCatalog::cmdSearch_Click);
    // Enter in the search box is fed to the key handler as code 13.
    connect(lstTxtSearch->lineEdit(), &QLineEdit::returnPressed, this, [this] { lstTxtSearch_KeyPress(13); });
    connect(treeSearchResult, &QTreeWidget::itemDoubleClicked, this, [this] { treeSearchResult_DblClick(); });
    // toggled also fires for changes made by the program, such as the setChecked in Form_Load step
    // 7.
    connect(chkSelectSynonyms, &QCheckBox::toggled, this, [this] { chkSelectSynonyms_Click(); });
    connect(treeDatabase, &KcTreeView::NodeCheck, this, &frmKeywordCatalog::treeDatabase_NodeCheck);
    connect(treeSelectedKeywords, &KcTreeView::NodeCheck, this, &frmKeywordCatalog::treeSelectedKeywords_NodeCheck);
    connect(treeSelectedKeywords, &QTreeWidget::itemDoubleClicked, this,
            [this] { treeSelectedKeywords_DblClick(); });
    connect(treeSelectedKeywords, &KcTreeView::StartDrag, this, [this] {
        auto* drag = new QDrag(treeSelectedKeywords);
        // The handler builds the payload. This tree only drags out, so the own-format check does
        // not apply to it.
        drag->setMimeData(treeSelectedKeywords_OLEStartDrag());
        drag->exec(Qt::CopyAction, Qt::CopyAction);
    });
    connect(lblNewDB, &ClickLabel::clicked, this, &frmKeywordCatalog::lblNewDB_Click);
    connect(lblRemoveDB, &ClickLabel::clicked, this, &frmKeywordCatalog::lblRemoveDB_Click);
    connect(lblCompactDB, &ClickLabel::clicked, this, &frmKeywordCatalog::lblCompactDB_Click);
    connect(lblRemoveAllSelectedKeywords, &ClickLabel::clicked, this,
            &frmKeywordCatalog::lblRemoveAllSelectedKeywords_Click);
    connect(optEditOrUse, &OptionGroup::changed, this, &frmKeywordCatalog::optEditOrUse_Click);
    connect(optAddOrSearch, &OptionGroup::changed, this, &frmKeywordCatalog::optAddOrSearch_Click);
    connect(cmdErase, &ClickLabel::clicked, this, &frmKeywordCatalog::cmdErase_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmKeywordCatalog::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmKeywordCatalog::cmdCancel_Click);
}

// Three lines of legend, the third in blue. The whole text is bulleted by selecting all of it, and
// the selection is then collapsed to the start.
void frmKeywordCatalog::writeLegend()
{
    RichText legend(rtfLegend);
    legend.clear();
    legend.append(Txt(QStringLiteral("Interface/KCLegend1")) + QLatin1Char('\n'));
    legend.append(Txt(QStringLiteral("Interface/KCLegend2")) + QLatin1Char('\n'), QColor(), true);
    legend.append(Txt(QStringLiteral("Interface/KCLegend3")), QColor(0, 0, 255));
    legend.setSelection(0, legend.length());
    legend.setSelBullet(true);
    legend.setSelection(0, 0);
}

// Steps run in order: texts and modes first, then the stored placement, then the catalogue choice.
// A failed choice ends the load before the settings are read.
void frmKeywordCatalog::Form_Load()
{
    // 1. The hit list lies over the term tree.
    treeSearchResult->setGeometry(treeTerms->geometry());
    // 2. Texts; the add-or-search option follows KCSearchMode (its handler sets cmdOK).
    SetCaption(lblSelectedKeywords, "Interface/TGMSelectedKeywords");
    SetCaption(optAddOrSearch->button(0), "Interface/AddSelectedKeywords");
    SetCaption(optAddOrSearch->button(1), "Interface/SearchUsingKeywordCatalog");
    SetCaption(cmdCancel, "Interface/Exit");
    cmdErase->setToolTip(Txt(QStringLiteral("Interface/RemovePreviousSearches")));
    SetCaption(cmdSearch, "Interface/Search");
    SetLinkCaption(lblNewDB, "Interface/NewKeywordCatalog");
    SetLinkCaption(lblRemoveDB, "Interface/RemoveKeywordCatalog");
    SetLinkCaption(lblCompactDB, "Interface/CompactKeywordCatalog");
    SetCaption(lblLegend, "Interface/TGMLegendLabel");
    SetCaption(lblHelp, "Interface/TGMHelpLabel");
    SetCaption(chkSelectSynonyms, "Interface/KCSelectSynonyms");
    SetLinkCaption(lblRemoveAllSelectedKeywords, "Interface/TGMRemoveAllSelectedKeywords");
    SetCaption(lblDatabase, "Interface/SelectKeywordCatalog");
    SetCaption(optEditOrUse->button(0), "Interface/EditKeywordCatalog");
    SetCaption(optEditOrUse->button(1), "Interface/UseKeywordCatalog");
    for (auto [action, key] : {std::pair{mnuPopupAddSynonym, "Interface/NewSynonym"},
                               std::pair{mnuPopupAddTerm, "Interface/NewKeyword"},
                               std::pair{mnuPopupRename, "Interface/Rename"},
                               std::pair{mnuPopupRemove, "Interface/Remove"}}) {
        if (const QString t = Txt(QLatin1String(key)); !t.isEmpty())
            action->setText(t);
    }
    // The handler is also called directly, so the cmdOK caption is set whether or not setValue
    // emits changed.
    optAddOrSearch->setValue(KCSearchMode ? 1 : 0);
    optAddOrSearch_Click(optAddOrSearch->value());
    writeLegend();
    // 3.
    for (QPushButton* b : {cmdOK, cmdCancel, cmdSearch})
        ApplyRoundedWindow(b);
    // 4.
    CtrlDown = false;
    // 5. Each stored value replaces the design value; the others stay.
    const WindowPlacementSetting placement = ReadWindowPlacement(QStringLiteral("KCWindow"));
    // Current geometry in twips, used for each value that has no stored entry.
    const QRect now(PixelsToTwips(x()), PixelsToTwips(y()), PixelsToTwips(width()), PixelsToTwips(height()));
    // For example, a stored left without a stored top moves the window horizontally only.
    move(Twips(placement.left.value_or(now.x())), Twips(placement.top.value_or(now.y())));
    resize(Twips(placement.width.value_or(now.width())), Twips(placement.height.value_or(now.height())));
    // 6.
    if (!chooseCatalogAtLoad()) {
        loadStopped_ = true;
        Form_Unload();
        return;
    }
    // 7.
    chkSelectSynonyms->setChecked(ReadTextSetting(QStringLiteral("Configuration"),
                                                  QStringLiteral("KCSelectSynonyms")) == QLatin1String("1"));
    // 8.
    lstTxtSearch->addItems(ReadSearchHistory(QStringLiteral("KCSearch")));
    // The history fills the drop-down, but the box starts empty.
    lstTxtSearch->setEditText(QString());
    // 9. The help box is bulleted (SetEditOrUse writes it).
    // 10.
    optEditOrUse->setValue(KCEditMode ? 0 : 1);
}

// Guarded by unloaded_, so closeEvent and the destructor do the work once between them.
void frmKeywordCatalog::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    closeCatalog();
    // A load stopped by a missing folder read neither the history nor the option: it must not
    // write its empty values over them.
    if (loadStopped_)
        return;
    // Placement, the synonym option and the search history are written in twips and text form for
    // the next load to read.
    WriteWindowPlacement(QStringLiteral("KCWindow"), PixelsToTwips(x()), PixelsToTwips(y()),
                         PixelsToTwips(width()), PixelsToTwips(height()));
    WriteTextSetting(QStringLiteral("Configuration"), QStringLiteral("KCSelectSynonyms"),
                     chkSelectSynonyms->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    WriteSearchHistory(QStringLiteral("KCSearch"), ComboItems(lstTxtSearch));
}

// The close is always accepted; Form_Unload runs before the base handler.
void frmKeywordCatalog::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    QDialog::closeEvent(event);
    event->accept();
}

// Closing runs closeEvent, so the settings are saved.
void frmKeywordCatalog::cmdCancel_Click() { close(); }

void frmKeywordCatalog::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window in every mode.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    // Enter belongs to the control that has the focus, never to a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

// The history is cleared only after a Yes, and it is saved empty on unload.
void frmKeywordCatalog::cmdErase_Click()
{
    if (ShowMessage(Txt(QStringLiteral("Interface/RemovePreviousSearches")), MsgIcon::Question, MsgButtons::YesNo)
        == MsgResult::Yes)
        lstTxtSearch->clear();
}

void frmKeywordCatalog::optEditOrUse_Click(int Index)
{
    KCEditMode = Index == 0;
    SetEditOrUse();
}

void frmKeywordCatalog::optAddOrSearch_Click(int Index)
{
    // Any index other than 0 selects search, and cmdOK's caption follows.
    KCSearchMode = Index != 0;
    SetCaption(cmdOK, KCSearchMode ? "Interface/SearchUsingKeywordCatalog" : "Interface/AddSelectedKeywords");
}

// Sets the title and help text for the mode, shows the use-mode or the edit-mode controls, lays
// out the right column, and refreshes the catalogue list.
void frmKeywordCatalog::SetEditOrUse()
{
    const bool edit = KCEditMode;
    const QString caption = Txt(edit ? QStringLiteral("Interface/EditKeywordCatalog")
                                     : QStringLiteral("Interface/UseKeywordCatalog"));
    if (!caption.isEmpty())
        setWindowTitle(caption);
    // The literal backslash-n pairs become CRLF and then LF, so each of them, and each CRLF
    // already in the text, ends a paragraph that gets a bullet.
    rtfHelp->setPlainText(WithLineBreaks(Txt(edit ? QStringLiteral("Interface/KCHelp2")
                                                  : QStringLiteral("Interface/KCHelp1")))
                              .replace(QLatin1String("\r\n"), QLatin1String("\n")));
    RichText help(rtfHelp);
    help.setSelection(0, help.length());
    help.setSelBullet(true);
    help.setSelection(0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{chkSelectSynonyms, cmdOK, lblSelectedKeywords,
                                                       treeSelectedKeywords, lblRemoveAllSelectedKeywords})
        w->setVisible(!edit);
    for (QWidget* w : std::initializer_list<QWidget*>{lblNewDB, lblRemoveDB, lblCompactDB})
        w->setVisible(edit);
    // Labels are edited and terms dragged by the user in edit mode only.
    treeTerms->setEditTriggers(edit ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
    treeTerms->setDragDropMode(edit ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    // The add-or-search choice applies only in use mode.
    FrameAddOrSearch->setEnabled(!edit);
    for (int i = 0; i < 2; ++i)
        optAddOrSearch->button(i)->setEnabled(!edit);
    placeModeControls();
    SetKCDatabases();
}

// The catalogue tree always starts under its heading. In edit mode it reaches down to 150 twips
// above lblNewDB: with a heading top of 1800 and lblNewDB at 5000, the height is 5000 - 1800 - 285
// - 150 = 2765. In use mode it has a fixed height, and the selected-keywords heading and list
// follow it.
void frmKeywordCatalog::placeModeControls()
{
    const QRect heading = GeometryTwips(lblDatabase);
    const QRect database = GeometryTwips(treeDatabase);
    int databaseHeight = database.height();
    if (KCEditMode) {
        const int h = GeometryTwips(lblNewDB).top() - heading.top() - heading.height() - 150;
        // A non-positive result keeps the current height.
        if (h > 0)
            databaseHeight = h;
    } else {
        databaseHeight = SelectedKeywordsDatabaseHeight;
    }
    PlaceTwips(treeDatabase, heading.left(), heading.top() + heading.height(), heading.width(), databaseHeight);
    if (!KCEditMode) {
        PlaceTwips(lblSelectedKeywords, heading.left(), heading.top() + heading.height() + databaseHeight,
                   heading.width(), HeadingHeight);
        const QRect label = GeometryTwips(lblSelectedKeywords);
        PlaceTwips(treeSelectedKeywords, heading.left(), label.top() + label.height(), heading.width(),
                   GeometryTwips(treeSelectedKeywords).height());
    }
    // Runs in both modes. In edit mode it sizes the hidden list, so that list is already in place
    // when use mode shows it again.
    const QRect label = GeometryTwips(lblSelectedKeywords);
    const QRect list = GeometryTwips(treeSelectedKeywords);
    const int h = GeometryTwips(lblRemoveAllSelectedKeywords).top() - label.top() - label.height() - 150;
    if (h > 0)
        PlaceTwips(treeSelectedKeywords, list.left(), list.top(), list.width(), h);
}

void frmKeywordCatalog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Every size change runs the full layout.
    Form_Resize();
}

// Layout only; a rule whose value is not positive leaves its control as it is.
void frmKeywordCatalog::Form_Resize()
{
    // Window size in twips; all rules below work in twips.
    const int W = PixelsToTwips(width());
    const int H = PixelsToTwips(height());
    // Only positive values take effect, so a 0 cannot be asked for. For example, place(cmdErase,
    // 0, okTop, 0, 0) keeps its design left of 60 and changes only its top.
    auto place = [](QWidget* w, int left, int top, int width, int height) {
        const QRect r = GeometryTwips(w);
        PlaceTwips(w, left > 0 ? left : r.left(), top > 0 ? top : r.top(), width > 0 ? width : r.width(),
                   height > 0 ? height : r.height());
    };
    auto rect = [](QWidget* w) { return GeometryTwips(w); };
    // 1. Bottom row.
    const int okTop = H - 25 - rect(cmdOK).height();
    place(cmdCancel, W - 50 - rect(cmdCancel).width(), okTop, 0, 0);
    place(cmdOK, rect(cmdCancel).left() - 50 - rect(cmdOK).width(), okTop, 0, 0);
    // The search row shares the buttons' top and keeps its design lefts.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdErase, lstTxtSearch, cmdSearch})
        place(w, 0, okTop, 0, 0);
    // 2. Legend and help.
    const int boxWidth = (W - 100) / 2;
    // The legend's bottom sits 50 twips above the buttons. Its left stays at the design 50,
    // because 0 is not applied, and the help box starts at the legend's right edge.
    place(rtfLegend, 0, rect(cmdOK).top() - 50 - rect(rtfLegend).height(), boxWidth, 0);
    place(rtfHelp, rect(rtfLegend).left() + rect(rtfLegend).width(), rect(rtfLegend).top(), boxWidth, 0);
    place(lblLegend, 0, rect(rtfLegend).top() - rect(lblLegend).height(), 0, 0);
    place(lblHelp, rect(rtfHelp).left(), rect(rtfHelp).top() - rect(lblHelp).height(), 0, 0);
    // 3. Left area.
    place(txtStatus, 0, rect(lblLegend).top() - rect(txtStatus).height(), 0, 0);
    place(chkSelectSynonyms, 0, rect(txtStatus).top() - 50 - rect(chkSelectSynonyms).height(), 0, 0);
    // Left edge of the right column, e.g. 9945 - 25 - 3840 = 6080.
    const int columnLeft = W - 25 - RightColumnWidth;
    // The term tree reaches down to the check box; its top stays where it is.
    place(treeTerms, 0, 0, columnLeft - 50, rect(chkSelectSynonyms).top());
    for (QWidget* w : std::initializer_list<QWidget*>{treeSearchResult, txtStatus})
        place(w, 0, 0, rect(treeTerms).width(), 0);
    place(treeSearchResult, 0, 0, 0, rect(treeTerms).height());
    // 4. Right column.
    place(FrameEditOrUse, columnLeft, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{lblDatabase, treeDatabase, lblSelectedKeywords,
                                                       treeSelectedKeywords, lblNewDB, lblRemoveDB, lblCompactDB,
                                                       lblRemoveAllSelectedKeywords, FrameAddOrSearch})
        place(w, rect(FrameEditOrUse).left(), 0, 0, 0);
    // Both frames are 900 high, so subtracting FrameAddOrSearch's height also suits
    // FrameEditOrUse.
    place(FrameAddOrSearch, 0, rect(rtfHelp).top() - rect(FrameAddOrSearch).height(), 0, 0);
    place(FrameEditOrUse, 0, rect(FrameAddOrSearch).top() - rect(FrameAddOrSearch).height(), 0, 0);
    // The links stack upward with 100-twip gaps. lblCompactDB shares its top with
    // lblRemoveAllSelectedKeywords, since the two are shown in different modes.
    place(lblRemoveAllSelectedKeywords, 0,
          rect(FrameEditOrUse).top() - 100 - rect(lblRemoveAllSelectedKeywords).height(), 0, 0);
    place(lblCompactDB, 0, rect(lblRemoveAllSelectedKeywords).top(), 0, 0);
    place(lblRemoveDB, 0, rect(lblCompactDB).top() - 100 - rect(lblRemoveDB).height(), 0, 0);
    place(lblNewDB, 0, rect(lblRemoveDB).top() - 100 - rect(lblNewDB).height(), 0, 0);
    // 5.
    placeModeControls();
}

// The colour is set through the palette, so it applies to the whole text.
void frmKeywordCatalog::setStatus(const QString& text, const QColor& colour)
{
    QPalette p = txtStatus->palette();
    p.setColor(QPalette::Text, colour);
    txtStatus->setPalette(p);
    txtStatus->setPlainText(text);
    // Every line centred, not only the one that holds the cursor.
    QTextCursor all(txtStatus->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
}

// A left-button release on the status text calls txtStatus_Click; the event still goes on to the
// text box.
bool frmKeywordCatalog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtStatus->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        txtStatus_Click();
    return QDialog::eventFilter(watched, event);
}

// The status as plain text.
QString frmKeywordCatalog::StatusText() const { return txtStatus->toPlainText(); }

// The colour last given through setStatus.
QColor frmKeywordCatalog::StatusColour() const { return txtStatus->palette().color(QPalette::Text); }
