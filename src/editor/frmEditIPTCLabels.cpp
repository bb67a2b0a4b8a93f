// What the field labels do: a double-click puts the field's text aside in its Tag and a second
// one brings it back (in a template it swaps the value with "$clear"); a right click offers the
// case menu for the field; the "©" links put the copyright sign before the copyright text.
#include "editor/frmEditIPTC.h"

#include <QAction>
#include <QCursor>
#include <QListWidget>
#include <QMenu>
#include <QTextCursor>

#include "common/EditorSession.h"
#include "editor/EditorText.h"
#include "platform/UiServices.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"
#include "widgets/WindowKit.h"

namespace {

// Chosen from lists, dates, times, numbers and codes: no case to change.
bool WithoutCaseMenu(int field)
{
    switch (field) {
    case 2: case 7: case 8: case 11: case 12: case 13: case 17: case 47: case 50: case 51: case 52: case 65:
        return true;
    default:
        return false;
    }
}

} // namespace

void frmEditIPTC::lblTxtIPTC_DblClick(int Index)
{
    TextBox* field = txtIPTC[Index];
    if (!field || Index == 2 || Index == 17)
        return;
    if (Index == 47 && !TemplateEditMode)
        return;
    if (Index == 4) {
        // The list is what the user edited since loading: that is what a restore brings back.
        field->setText(ListItems(lstSupplementalCategories).join(QStringLiteral("; ")));
    }
    const QString shown = field->text();
    field->setText(ControlTag(field));
    SetControlTag(field, shown);
    switch (Index) {
    case 4:
        lstSupplementalCategories->clear();
        lstSupplementalCategories->addItems(ListPieces(field->text(), false));
        FollowCategoryList();
        break;
    case 6:
        // Subject terms in the put-aside text stay out of the keyword list.
        PutKeywordsInList();
        break;
    case 47:
    case 51:
    case 52:
        DisplayNewsCodes(Index);
        break;
    default:
        break;
    }
}

void frmEditIPTC::ShowFieldMenu(QWidget* label, int field)
{
    const bool enabled = field >= 0;
    PopupMenuFieldLowercase->setEnabled(enabled);
    PopupMenuFieldUppercase->setEnabled(enabled);
    SetControlTag(PopupMenuField, enabled ? QString::number(field) : QString());
    label->setEnabled(false);
    UiServices::instance().popupMenu(PopupMenuField, QCursor::pos());
    label->setEnabled(true);
}

void frmEditIPTC::lblTxtIPTC_MouseDown(int Index, int Button)
{
    if (Button != 2 || !lblTxtIPTC[Index])
        return;
    ShowFieldMenu(lblTxtIPTC[Index], WithoutCaseMenu(Index) ? -1 : Index);
}

void frmEditIPTC::lblTxtCopyrightStatus_MouseDown(int Button)
{
    if (Button == 2)
        ShowFieldMenu(lblTxtCopyrightStatus, -1);
}

void frmEditIPTC::lblCopyright_Click(int Index)
{
    static constexpr int Fields[] = {29, 63, 73};
    if (Index < 0 || Index >= int(std::size(Fields)))
        return;
    TextBox* field = txtIPTC[Fields[Index]];
    const QString text = field->text();
    if (!text.startsWith(u'\u00A9'))
        field->setText(QStringLiteral("\u00A9 ") + text);
    field->setFocus();
    field->moveCursor(QTextCursor::End);
}

// The case items change the field named by the menu's Tag, as the text tools do; a menu opened
// for no field has an empty Tag and changes nothing.
void frmEditIPTC::PopupMenuFieldLowercase_Click()
{
    if (const QString tag = ControlTag(PopupMenuField); !tag.isEmpty())
        ChangeCase(tag.toInt(), CaseChange::Lower);
}

void frmEditIPTC::PopupMenuFieldUppercase_Click()
{
    if (const QString tag = ControlTag(PopupMenuField); !tag.isEmpty())
        ChangeCase(tag.toInt(), CaseChange::Upper);
}
