// The custom dataset rows of the editor: the check of a number as its box is left, and the row
// label that clears a row and brings it back. A number is only reported, never refused here:
// the save leaves out a row whose number the rule refuses and says so.
#include "editor/frmEditIPTC.h"

#include <QLabel>

#include "editor/EditorText.h"
#include "formats/CustomDatasetNumber.h"
#include "platform/UiServices.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"
#include "widgets/WindowKit.h"

void frmEditIPTC::ConnectCustomRowsAndTextTools()
{
    lblCustomized.connectEach(&ClickLabel::clicked, this, [this](int i) { lblCustomized_Click(i); });
    connect(lblAccents, &ClickLabel::clicked, this, &frmEditIPTC::lblAccents_Click);
    connect(lblControlFieldsLength, &ClickLabel::clicked, this, &frmEditIPTC::lblControlFieldsLength_Click);
}

void frmEditIPTC::txtIndexCustomized_LostFocus(int Index)
{
    QStringList numbers;
    for (int i : txtIndexCustomized.indexes())
        numbers << txtIndexCustomized[i]->text();
    const CustomNumberCheck check = CheckCustomRowNumber(numbers, txtIndexCustomized.indexes().indexOf(Index));
    if (check == CustomNumberCheck::Passed)
        return;
    SetStatusText(lblStatus, CustomNumberRefusal(check, txtIndexCustomized[Index]->text()), QColor(255, 0, 0));
    UiServices::instance().beep();
}

void frmEditIPTC::lblCustomized_Click(int Index)
{
    // The Tags hold what a first click put aside (or, in a template, "$clear"): each box
    // exchanges its text with its Tag, so a second click brings the row back exactly.
    for (TextBox* box : {txtIndexCustomized[Index], txtCustomized[Index]}) {
        const QString shown = box->text();
        box->setText(ControlTag(box));
        SetControlTag(box, shown);
    }
}
