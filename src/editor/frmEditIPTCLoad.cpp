// The editor's load step, in its twenty-one steps, and the window's own events: activation, the
// Escape key, the close box and Cancel, the unload that saves the position and hands the focus
// back to the opener.
#include "editor/frmEditIPTC.h"

#include <algorithm>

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
#include "common/SpellChecking.h"
#include "editor/EditorFields.h"
#include "editor/EditorText.h"
#include "formats/MetadataField.h"
#include "formats/XmlDocument.h"
#include "localisation/ControlledVocabularies.h"
#include "platform/Shell.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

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
    EnsureControlledVocabularies();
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
        WithholdSave();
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
    if (QWidget* main = EditorMainWindow())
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
    // 1. The spell button follows the text, also while the window loads; a text the box holds
    // whole takes no corrections, as it takes no typing.
    const QString text = txtIPTC[Index]->text();
    if (QToolButton* spell = cmdSpellChecker[Index])
        EnableSpellButton(spell, !text.isEmpty() && !txtIPTC[Index]->holdsLongText() && SpellCheckerAvailable);
    // 2. Nothing that the load step puts into the fields is mirrored into their twins.
    if (!EditorLoaded)
        return;
    // 3. The other members of the field's twin group, in ascending order; each assignment runs
    // this handler for that member, which finds the rest already holding the text.
    for (int row = 0; row < IimFieldCount; ++row) {
        const MetadataField& f = FieldAt(row);
        QList<int> group{f.FieldIndex};
        for (qint16 twin : f.MirroredFields)
            if (twin >= 0)
                group << twin;
        if (group.size() < 2 || !group.contains(Index))
            continue;
        std::sort(group.begin(), group.end());
        for (int member : group)
            if (member != Index && txtIPTC[member]->text() != text)
                txtIPTC[member]->setText(text);
        break;
    }
    // 4.
    const std::pair<int, int> links[] = {{49, 0}, {44, 1}, {43, 2}};
    for (const auto& [field, link] : links)
        if (Index == field)
            lblLink[link]->setEnabled(!text.isEmpty());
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
        opener = EditorMainWindow();
    if (opener) {
        opener->setEnabled(true);
        opener->activateWindow();
        opener->setFocus();
    }
}

void frmEditIPTC::OpenImageFile() { ShellOpenFile(EditedImageFolder + EditedImageFile); }

void frmEditIPTC::UpdateKeywordsField()
{
    QStringList items = ListItems(lstKeywords);
    const bool any = !items.isEmpty();
    if (AddSubjectTermsInKeywords)
        items << ListItems(lstAddSubjectTermsInKeywords);
    txtIPTC[6]->setText(items.join(QStringLiteral("; ")));
    EnableSpellButton(cmdSpellCheckerKeywordsList, any);
}

void frmEditIPTC::EnableSpellButton(QToolButton* button, bool usable)
{
    button->setEnabled(usable);
    button->setIcon(QIcon((usable ? picSpellCheckerEnabled : picSpellCheckerDisabled)->pixmap()));
}
