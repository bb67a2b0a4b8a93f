// The editor's load step, in its twenty-one steps, and the window's own events: activation, the
// Escape key, the close box and Cancel, the unload that saves the position and hands the focus
// back to the opener.
#include "editor/frmEditIPTC.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QPushButton>
#include <QTreeWidget>

#include "common/EditorSession.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "common/TextBox.h"
#include "editor/EditorFields.h"
#include "formats/XmlDocument.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/Shell.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"

namespace {

QWidget* VisibleTemplatesWindow()
{
    QWidget* templates = EditorHooks().templatesWindow ? EditorHooks().templatesWindow() : nullptr;
    return templates && templates->isVisible() ? templates : nullptr;
}

} // namespace

frmEditIPTC* frmEditIPTC::Open(QWidget* owner)
{
    auto* window = new frmEditIPTC(owner);
    window->Form_Load();
    window->show();
    return window;
}

void frmEditIPTC::Form_Load()
{
    // 1.-2.
    DisableOpeners();
    EditorLoaded = false;
    FormLoading = true;
    // 3.-4.
    PlaceFromSettings();
    UiServices::instance().setWaitCursor(true);
    // 5.-6. The fixed declarations, to which the user-defined panels add theirs.
    XmpSelectionNamespaces = XmpNamespaceDeclarations;
    BuildPanelTree();
    // 7.-16.
    HideTgmLinks();
    FillHelpPage();
    OpenFirstPanel();
    DisableMissingVocabularyLinks();
    EmptyFields();
    SetCaptionsAndOptionControls();
    ApplyRoundedButtons();
    SetTooltipsAndLengths();
    SetFieldLabels();
    FillChoiceLists();
    // 17.
    if (TemplateEditMode) {
        LoadTemplateStage();
        EndLoad();
        return;
    }
    LoadCatalogueRow();
    if (!XmlParserAvailable()) {
        Beep();
        ShowMessage(QStringLiteral("parser MSXML v. 6.0 not installed"), MsgIcon::Error);
        SharedXmlDocument() = XmlDocument();
        // Saving now would write the catalogue's values over a file that was never read.
        cmdOK->setEnabled(false);
        UiServices::instance().setWaitCursor(false);
        FormLoading = false;
        EditorLoaded = true;
        return;
    }
    SharedXmlDocument() = XmlDocument();
    SharedXmlDocument().setSelectionNamespaces(XmpSelectionNamespaces);
    ReadImageFile();
    // 18.-20. The catalogue's values give way to the file's once compared with them.
    MarkModifiedFields();
    ApplyFileView();
    CopySmallThumbnail();
    RememberShownTimes();
    // 21.
    EndLoad();
}

void frmEditIPTC::DisableOpeners()
{
    if (QWidget* templates = VisibleTemplatesWindow())
        templates->setEnabled(false);
    if (frmMarbotane* main = frmMarbotane::instance())
        main->setEnabled(false);
}

void frmEditIPTC::PlaceFromSettings()
{
    // A key missing or empty keeps the design place; a text that is no number gives 0.
    const WindowPlacementSetting stored = ReadWindowPlacement(QStringLiteral("EditIPTCWindow"));
    EditorWindowLeft = stored.left.value_or(PixelsToTwips(pos().x()));
    EditorWindowTop = stored.top.value_or(PixelsToTwips(pos().y()));
    move(Twips(EditorWindowLeft), Twips(EditorWindowTop));
}

void frmEditIPTC::EmptyFields()
{
    for (int i : txtIPTC.indexes())
        txtIPTC[i]->setText(QString());
}

void frmEditIPTC::EndLoad()
{
    UiServices::instance().setWaitCursor(false);
    if (StayOnTop)
        SetTopmost(true, this);
    SharedXmlDocument() = XmlDocument();
    FormLoading = false;
    EditorLoaded = true;
}

void frmEditIPTC::txtIPTC_Change(int Index)
{
    // Nothing that the load step puts into the fields is mirrored into their twins.
    if (!EditorLoaded)
        return;
    Q_UNUSED(Index);
}

void frmEditIPTC::Form_Activate()
{
    if (EditorHooks().hidePopupList)
        EditorHooks().hidePopupList();
    treePanels->setEnabled(true);
    setVisible(true);
}

void frmEditIPTC::Form_KeyDown(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode != 27)
        return;
    for (int i : MonthView1.indexes())
        MonthView1[i]->hide();
}

bool frmEditIPTC::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(e);
}

void frmEditIPTC::keyPressEvent(QKeyEvent* e)
{
    // The window's own key event: only while no control of it has the focus.
    QWidget* focus = focusWidget();
    if (focus == nullptr || focus == this) {
        Form_KeyDown(e->key() == Qt::Key_Escape ? 27 : e->key(), int(e->modifiers()));
        return;
    }
    QWidget::keyPressEvent(e);
}

void frmEditIPTC::cmdCancel_Click() { close(); }

void frmEditIPTC::closeEvent(QCloseEvent* e)
{
    Form_QueryUnload();
    Form_Unload();
    e->accept();
}

void frmEditIPTC::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    WriteWindowPlacement(QStringLiteral("EditIPTCWindow"), PixelsToTwips(pos().x()), PixelsToTwips(pos().y()));
    // The templates window keeps the main window disabled while it is open.
    QWidget* opener = VisibleTemplatesWindow();
    if (!opener)
        opener = frmMarbotane::instance();
    if (opener) {
        opener->setEnabled(true);
        opener->activateWindow();
        opener->setFocus();
    }
}

void frmEditIPTC::OpenImageFile() { ShellOpenFile(EditedImageFolder + EditedImageFile); }

void frmEditIPTC::UpdateKeywordsField()
{
    QStringList items;
    for (int i = 0; i < lstKeywords->count(); ++i)
        items << lstKeywords->item(i)->text();
    const bool any = !items.isEmpty();
    if (AddSubjectTermsInKeywords)
        for (int i = 0; i < lstAddSubjectTermsInKeywords->count(); ++i)
            items << lstAddSubjectTermsInKeywords->item(i)->text();
    txtIPTC[6]->setText(items.join(QStringLiteral("; ")));
    cmdSpellCheckerKeywordsList->setEnabled(any);
    cmdSpellCheckerKeywordsList->setIcon(QIcon((any ? picSpellCheckerEnabled : picSpellCheckerDisabled)->pixmap()));
}
