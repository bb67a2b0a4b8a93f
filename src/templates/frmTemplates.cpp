// The templates list: its controls, the reload, and the actions on the rows (see frmTemplates.h).
#include "templates/frmTemplates.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "catalogue/TemplateStore.h"
#include "common/BusyGuard.h"
#include "common/EditorSession.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "editor/frmEditIPTC.h"
#include "editor/frmEditIPTCOptions.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "templates/TemplatesHost.h"
#include "templates/frmApplyTemplate.h"
#include "widgets/DialogKit.h"
#include "widgets/WindowKit.h"

namespace {

// Sizes in twips. The name column is derived from them: 4200 - 1800 - 50 = 2350 twips, converted
// and then narrowed by 4 pixels in Form_Load.
constexpr int WindowWidth = 6105;
constexpr int WindowHeight = 5145;
constexpr int ListWidth = 4200;
constexpr int DateColumnWidth = 1800;
// Red marks refusals and "no template in use"; blue marks the name of the template in use.
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

// Each action builds a fresh store on the templates database path; no store is kept between
// actions.
TemplateListStore Store() { return TemplateListStore(ProgramPaths::templatesDbPath()); }

} // namespace

// deleteOnClose means every close destroys the window. Form_Load is not called here, so the list
// stays empty until Open runs it.
frmTemplates::frmTemplates(QWidget* owner) : QDialog(nullptr)
{
    // Top-level beside its owner: the list disables the main window, which may own the owner.
    StartFixedDialog(this, {.name = "frmTemplates", .widthTwips = WindowWidth, .heightTwips = WindowHeight,
                            .deleteOnClose = true, .besideOwner = owner});
    createControls();
}

frmTemplates::~frmTemplates() = default;

frmTemplates* frmTemplates::instance() { return OneWindow<frmTemplates>::open(); }

frmTemplates* frmTemplates::Open(QWidget* owner)
{
    // OneWindow gets both a factory and Form_Load, which fills the list and disables the main
    // window.
    return OneWindow<frmTemplates>::show([owner] { return new frmTemplates(owner); }, &frmTemplates::Form_Load);
}

void frmTemplates::createControls()
{
    lblTemplate = MakeLabel(this, "lblTemplate", QStringLiteral("Template name"), 120, 165, 1500);
    lblTemplate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rtfTemplate = new QLineEdit(this);
    rtfTemplate->setObjectName(QStringLiteral("rtfTemplate"));
    // The width makes the entry end at the list's right edge: 1680 + (4200 + 120 - 1680) = 4320 =
    // 120 + 4200.
    PlaceTwips(rtfTemplate, 1680, 120, ListWidth + 120 - 1680, 345);
    // eventFilter takes Return here, so a name can be added from the keyboard.
    rtfTemplate->installEventFilter(this);

    lvTemplates = new QTreeWidget(this);
    lvTemplates->setObjectName(QStringLiteral("lvTemplates"));
    PlaceTwips(lvTemplates, 120, 600, ListWidth, 3645);
    lvTemplates->setRootIsDecorated(false);
    lvTemplates->setColumnCount(2);
    lvTemplates->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without stretching, the column widths set in Form_Load stay as set.
    lvTemplates->header()->setStretchLastSection(false);
    lvTemplates->installEventFilter(this);

    cmdAddTemplate = MakeButton(this, "cmdAddTemplate", QStringLiteral("Add"), 4425, 120, 1590, 400);
    cmdReplaceTemplate = MakeButton(this, "cmdReplaceTemplate", QStringLiteral("Replace"), 4425, 600, 1590, 400);
    cmdRemoveTemplate = MakeButton(this, "cmdRemoveTemplate", QStringLiteral("Remove"), 4425, 1080, 1590, 400);
    cmdEditTemplate = MakeButton(this, "cmdEditTemplate", QStringLiteral("Edit template"), 4425, 1680, 1590, 660);
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Cancel"), 4425, 3845, 1590, 400);
    for (QPushButton* b : {cmdAddTemplate, cmdReplaceTemplate, cmdRemoveTemplate, cmdEditTemplate})
        b->setAutoDefault(false);
    // Cancel is the default, so Return anywhere except the name entry (caught by eventFilter)
    // closes the list. The other four buttons never become default on focus.
    cmdCancel->setDefault(true);

    lblStatus = MakeLabel(this, "lblStatus", QString(), 120, 4425, WindowWidth - 240, 570);
    SetRefusalLook(lblStatus, true);

    connect(cmdAddTemplate, &QPushButton::clicked, this, &frmTemplates::cmdAddTemplate_Click);
    connect(cmdReplaceTemplate, &QPushButton::clicked, this, &frmTemplates::cmdReplaceTemplate_Click);
    connect(cmdRemoveTemplate, &QPushButton::clicked, this, &frmTemplates::cmdRemoveTemplate_Click);
    connect(cmdEditTemplate, &QPushButton::clicked, this, &frmTemplates::cmdEditTemplate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTemplates::cmdCancel_Click);
    // A click on a row only puts its name on the Edit button and enables it. Selecting by keyboard
    // does not.
    connect(lvTemplates, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { lvTemplates_ItemClick(item); });
    connect(lvTemplates, &QTreeWidget::itemDoubleClicked, this, [this] { lvTemplates_DblClick(); });
    // Only the user's ticking: the ticks set while filling are not changes of the template in use.
    connect(lvTemplates, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // filling_ is true during UpdateListTemplates, whose setCheckState calls also emit
        // itemChanged. Column 0 holds the check box.
        if (filling_ || column != 0)
            return;
        // The reload deletes the item: it runs once the item's own signal has returned, and the
        // click that ticked it has reached the list. The reload clears the selection: the row
        // selected before stays selected, with the Edit button as a click on it leaves it.
        QMetaObject::invokeMethod(
            this,
            [this, name = item->text(0), ticked = item->checkState(0) == Qt::Checked] {
                // The selected name and the Edit button's state are taken before the reload, which
                // clears the selection and disables Edit.
                const QTreeWidgetItem* selected = selectedRow();
                const QString selectedName = selected ? selected->text(0) : QString();
                const bool editable = cmdEditTemplate->isEnabled();
                checkTemplate(name, ticked);
                // The row is found again by its name; only the first match is selected.
                for (int i = 0; selected && i < lvTemplates->topLevelItemCount(); ++i) {
                    if (QTreeWidgetItem* row = lvTemplates->topLevelItem(i); row->text(0) == selectedName) {
                        lvTemplates->setCurrentItem(row);
                        row->setSelected(true);
                        // Edit is re-enabled only if a click had enabled it before the tick.
                        if (editable)
                            lvTemplates_ItemClick(row);
                        break;
                    }
                }
            },
            Qt::QueuedConnection);
    });
}

void frmTemplates::Form_Load()
{
    // 1.
    if (QWidget* main = TemplatesMainWindow())
        main->setEnabled(false);
    // 2.-3.
    const QString title = Txt(QStringLiteral("Interface/Templates"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("Templates") : title);
    for (QPushButton* b : {cmdAddTemplate, cmdReplaceTemplate, cmdRemoveTemplate, cmdEditTemplate, cmdCancel})
        ApplyRoundedWindow(b);
    SetCaptionText(lblTemplate, "Interface/TemplateName");
    SetCaptionText(cmdAddTemplate, "Interface/Add");
    SetCaptionText(cmdReplaceTemplate, "Interface/Replace");
    SetCaptionText(cmdRemoveTemplate, "Interface/Remove");
    SetCaptionText(cmdCancel, "Interface/Cancel");
    if (StayOnTop)
        SetTopmost(true, this);
    const QString nameHeader = Txt(QStringLiteral("Interface/TemplateName"));
    const QString dateHeader = Txt(QStringLiteral("Interface/LastModification"));
    lvTemplates->setHeaderLabels({nameHeader.isEmpty() ? QStringLiteral("Template name") : nameHeader,
                                  dateHeader.isEmpty() ? QStringLiteral("Last modification") : dateHeader});
    lvTemplates->setColumnWidth(1, Twips(DateColumnWidth));
    lvTemplates->setColumnWidth(0, Twips(ListWidth - DateColumnWidth - 50) - 4);
    // 4.
    UpdateListTemplates();
}

// Font size, colour and text are set together. Callers use 12 points for the in-use line and 8
// points for refusals and for clearing the status.
void frmTemplates::showStatus(const QString& text, int points, const QColor& colour)
{
    QFont font = lblStatus->font();
    font.setPointSize(points);
    lblStatus->setFont(font);
    SetTextColour(lblStatus, colour);
    lblStatus->setText(text);
}

void frmTemplates::UpdateListTemplates()
{
    filling_ = true;
    lvTemplates->clear();
    QString inUse;
    // A failed read leaves the list empty and the status says no template is in use.
    if (const std::optional<QList<TemplateListRow>> rows = Store().rows()) {
        for (const TemplateListRow& row : *rows) {
            auto* item = new QTreeWidgetItem(lvTemplates, {row.name, row.lastRevisionDate});
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(0, row.inUse ? Qt::Checked : Qt::Unchecked);
            // If several rows are marked in use, the status names the last one.
            if (row.inUse)
                inUse = row.name;
        }
    }
    // After a reload no row is selected, which matches Edit being disabled below.
    lvTemplates->setCurrentItem(nullptr);
    lvTemplates->clearSelection();
    filling_ = false;
    if (!inUse.isEmpty())
        showStatus(Txt(QStringLiteral("Interface/TemplateUsed")) + u' ' + inUse, 12, Blue);
    else
        showStatus(Txt(QStringLiteral("Interface/NoTemplateUsed")), 12, Red);
    cmdEditTemplate->setText(Txt(QStringLiteral("Interface/EditTemplate")));
    cmdEditTemplate->setEnabled(false);
}

QTreeWidgetItem* frmTemplates::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = lvTemplates->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void frmTemplates::refuseName()
{
    showStatus(Txt(QStringLiteral("Messages/AlreadyInList")), 8, Red);
}

void frmTemplates::cmdAddTemplate_Click()
{
    showStatus(QString(), 8, Red);
    // The trimmed name is written back, so the search below compares rows with the name as it was
    // stored.
    const QString name = TrimBlanks(rtfTemplate->text());
    rtfTemplate->setText(name);
    if (name.isEmpty())
        return;
    bool exists = false;
    Store().add(name, exists);
    // The refusal must follow the reload, because UpdateListTemplates overwrites the status with
    // the in-use line. Only the beep comes first.
    if (exists)
        Beep();
    UpdateListTemplates();
    if (exists)
        refuseName();
    // The row with the entered name is selected: the new one, or the existing one after a refusal.
    for (int i = 0; i < lvTemplates->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvTemplates->topLevelItem(i);
        if (item->text(0) == rtfTemplate->text()) {
            lvTemplates->setCurrentItem(item);
            item->setSelected(true);
            lvTemplates_ItemClick(item);
            break;
        }
    }
}

void frmTemplates::cmdReplaceTemplate_Click()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    showStatus(QString(), 8, Red);
    // Unlike Add, the entry keeps its untrimmed text. An empty entry or no selected row does
    // nothing.
    const QString name = TrimBlanks(rtfTemplate->text());
    if (name.isEmpty())
        return;
    bool exists = false;
    Store().rename(row->text(0), name, exists);
    if (exists)
        Beep();
    UpdateListTemplates();
    if (exists)
        refuseName();
}

void frmTemplates::cmdRemoveTemplate_Click()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    const QString name = row->text(0);
    // The name stands on its own line under the question; any answer but Yes keeps the row.
    if (ShowMessage(Txt(QStringLiteral("Interface/RemoveTemplate")) + QStringLiteral("\r\n") + name, MsgIcon::Question,
                    MsgButtons::YesNo) != MsgResult::Yes)
        return;
    Store().remove(name);
    UpdateListTemplates();
}

void frmTemplates::checkTemplate(const QString& name, bool ticked)
{
    // Called queued from itemChanged: ticked marks the row in use and unticked takes that mark
    // away; the reload then shows the result.
    Store().setInUse(name, ticked);
    UpdateListTemplates();
}

void frmTemplates::lvTemplates_ItemClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    cmdEditTemplate->setText(Txt(QStringLiteral("Interface/EditTemplate")) + u'\n' + item->text(0));
    cmdEditTemplate->setEnabled(true);
}

void frmTemplates::cmdEditTemplate_Click()
{
    QTreeWidgetItem* row = selectedRow();
    // An empty list or no selection leaves the editor closed.
    if (lvTemplates->topLevelItemCount() == 0 || !row)
        return;
    // The editor shares the catalogue and the value set with a running batch.
    if (BusyGuard::refuseIfBusy())
        return;
    // An editor already open is beeped at and raised; the edit mode and name are left as they
    // were.
    if (frmEditIPTC* editor = frmEditIPTC::instance()) {
        Beep();
        editor->raise();
        editor->activateWindow();
        return;
    }
    TemplateEditMode = true;
    // Each single quote is doubled, as in an SQL string literal: "Day's news" becomes "Day''s
    // news".
    TemplateEditName = QString(row->text(0)).replace(u'\'', QStringLiteral("''"));
    frmEditIPTC::Open(this);
    // The reload after Open clears the selection and disables Edit again.
    UpdateListTemplates();
}

void frmTemplates::lvTemplates_DblClick() { cmdEditTemplate_Click(); }

void frmTemplates::lvTemplates_KeyDown(int KeyCode)
{
    // Reached through eventFilter: Delete asks before removing the selected row.
    if (KeyCode == Qt::Key_Delete)
        cmdRemoveTemplate_Click();
}

void frmTemplates::rtfTemplate_KeyDown(int KeyCode)
{
    if (KeyCode == Qt::Key_Return || KeyCode == Qt::Key_Enter)
        cmdAddTemplate_Click();
}

bool frmTemplates::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == rtfTemplate && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // Enter in the name entry adds; it must not reach the default button.
            rtfTemplate_KeyDown(key);
            // Returning true consumes the key, so it never reaches the default Cancel button.
            return true;
        }
        if (watched == lvTemplates && key == Qt::Key_Delete) {
            lvTemplates_KeyDown(key);
            return true;
        }
    }
    // All other events take their usual path.
    return QDialog::eventFilter(watched, event);
}

void frmTemplates::cmdCancel_Click() { close(); }

// Escape goes through close(), so Form_Unload runs whether the list is closed by Cancel, by Escape
// or from the title bar.
void frmTemplates::reject() { cmdCancel_Click(); }

void frmTemplates::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    // Not QDialog's, which would go back through reject().
    QWidget::closeEvent(event);
}

void frmTemplates::Form_Unload()
{
    // Undoes Form_Load's disabling and hands the focus back to the main window.
    if (QWidget* main = TemplatesMainWindow()) {
        main->setEnabled(true);
        main->activateWindow();
        main->setFocus();
    }
    // Ticking in the list may have changed the template in use, so a visible applier shows the
    // current one.
    if (frmApplyTemplate* applier = frmApplyTemplate::instance(); applier && applier->isVisible())
        applier->ShowActiveTemplate();
    // The options dialog read the template in use when it opened the list; the user may have
    // ticked another one since.
    if (frmEditIPTCOptions* options = frmEditIPTCOptions::instance(); options && options->isVisible())
        options->UpdateUsedTemplate();
}
