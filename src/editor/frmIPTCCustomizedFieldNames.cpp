// The custom field names dialog: its rows, the number check and the settings it writes.
#include "editor/frmIPTCCustomizedFieldNames.h"

#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>

#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "editor/EditorText.h"
#include "formats/CustomDatasetNumber.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "widgets/DialogKit.h"
#include "widgets/TextBox.h"

namespace {

// Layout values are twips, as PlaceTwips takes them; row i starts at RowTop + i * RowStep, so each
// row is 330 high with 60 free before the next row.
constexpr int Rows = CustomizedFieldCount;
constexpr int RowTop = 120;
constexpr int RowStep = 390;
constexpr int RowHeight = 330;
// The status box and both buttons start 60 below the step after the last row, so they move down
// when CustomizedFieldCount grows.
constexpr int StatusTop = RowTop + Rows * RowStep + 60;
constexpr int WindowWidth = 7680;
// The 1080 below StatusTop holds the 960-high status box and Cancel, whose bottom is at StatusTop
// + 540 + 400 = StatusTop + 940.
constexpr int WindowHeight = StatusTop + 1080;

// Plain text format keeps a translated text showing exactly as typed; right alignment puts the
// text against the box to its right.
QLabel* MakeRowLabel(QWidget* parent, const QString& name, int left, int top, int width)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceTwips(label, left, top, width, RowHeight);
    return label;
}

// multiLine goes to TextBox unchanged; the number boxes pass false and the label boxes pass true.
TextBox* MakeBox(QWidget* parent, const QString& name, bool multiLine, int left, int top, int width)
{
    auto* box = new TextBox(parent, multiLine);
    box->setObjectName(name);
    PlaceTwips(box, left, top, width, RowHeight);
    return box;
}

} // namespace

// createControls must run before Form_Load, which fills the controls it creates.
frmIPTCCustomizedFieldNames::frmIPTCCustomizedFieldNames(QWidget* owner) : QDialog(owner)
{
    StartFixedDialog(this, {.name = "frmIPTCCustomizedFieldNames", .widthTwips = WindowWidth,
                            .heightTwips = WindowHeight, .caption = QStringLiteral("Customized field names"),
                            .centred = false});
    createControls();
    Form_Load();
}

frmIPTCCustomizedFieldNames::~frmIPTCCustomizedFieldNames() = default;

void frmIPTCCustomizedFieldNames::Show(QWidget* owner) { RunModal<frmIPTCCustomizedFieldNames>(owner); }

void frmIPTCCustomizedFieldNames::createControls()
{
    for (int i = 0; i < Rows; ++i) {
        const int top = RowTop + i * RowStep;
        // Each control's object name carries its row, so row 3 gives lblCustomized(3),
        // txtIndexCustomized(3) and so on.
        const QString n = QStringLiteral("(%1)").arg(i);
        lblCustomized.add(i, MakeRowLabel(this, QStringLiteral("lblCustomized") + n, 120, top, 900));
        txtIndexCustomized.add(i, MakeBox(this, QStringLiteral("txtIndexCustomized") + n, false, 1080, top, 660));
        lblNameCustomized.add(i, MakeRowLabel(this, QStringLiteral("lblNameCustomized") + n, 1800, top, 900));
        // A label may hold line breaks.
        txtNameCustomized.add(i, MakeBox(this, QStringLiteral("txtNameCustomized") + n, true, 2760, top, WindowWidth - 2880));
        // An empty number: the row's labels are greyed.
        lblCustomized[i]->setEnabled(false);
        lblNameCustomized[i]->setEnabled(false);
        // Only the number boxes are filtered, so eventFilter sees their focus loss and can run the
        // number check.
        txtIndexCustomized[i]->installEventFilter(this);
    }
    // connectEach passes the row index, so one handler serves every number box.
    txtIndexCustomized.connectEach(&TextBox::Change, this, [this](int i) { txtIndexCustomized_Change(i); });
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setWordWrap(true);
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setFrameShape(QFrame::Box);
    // The status box ends 1620 left of the window edge, leaving the column at WindowWidth - 1500
    // free for the buttons.
    PlaceTwips(lblStatus, 120, StatusTop, WindowWidth - 1740, 960);
    cmdOK = MakeButton(this, "cmdOK", QStringLiteral("OK"), WindowWidth - 1500, StatusTop, 1380, 400);
    // OK answers Enter anywhere in the dialog unless a focused Cancel takes it.
    cmdOK->setDefault(true);
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Cancel"), WindowWidth - 1500, StatusTop + 540, 1380, 400);
    cmdCancel->setAutoDefault(true); // Enter on a focused Cancel cancels
    connect(cmdOK, &QPushButton::clicked, this, &frmIPTCCustomizedFieldNames::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmIPTCCustomizedFieldNames::cmdCancel_Click);
}

void frmIPTCCustomizedFieldNames::Form_Load()
{
    // 1.
    SetWindowCaption(this, "Interface/IPTCCustomFieldNames");
    // Without a translation the button keeps the English Cancel set in createControls.
    if (const QString cancel = InterfaceText("Cancel"); !cancel.isEmpty())
        cmdCancel->setText(cancel);
    ApplyRoundedWindow(cmdOK);
    ApplyRoundedWindow(cmdCancel);
    // 2.
    SetStatusText(lblStatus, WithLineBreaks(InterfaceText("ReservedFields")), QColor(0, 0, 255));
    // 3.
    for (int i = 0; i < Rows; ++i) {
        lblCustomized[i]->setText(InterfaceText("Field"));
        lblNameCustomized[i]->setText(InterfaceText("FieldLabel"));
    }
    // 4. Only complete definitions are shown.
    for (int i = 0; i < Rows; ++i) {
        // A number without a label, or a label without a number, loads as two empty boxes, so OK
        // writes that row empty.
        if (CustomizedFieldNumbers[size_t(i)].isEmpty() || CustomizedFieldLabels[size_t(i)].isEmpty())
            continue;
        txtIndexCustomized[i]->setText(CustomizedFieldNumbers[size_t(i)]);
        txtNameCustomized[i]->setText(CustomizedFieldLabels[size_t(i)]);
    }
    // 5.
    if (StayOnTop)
        SetTopmost(true, this);
}

bool frmIPTCCustomizedFieldNames::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Focus lost because another window became active or a popup opened runs no check, so
        // switching away from the dialog neither beeps nor refuses.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // indexOf gives -1 for any object that is not a number box.
        const int index = txtIndexCustomized.indexOf(watched);
        if (index >= 0 && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtIndexCustomized_LostFocus(index);
    }
    // The event always goes on to QDialog, so the box still loses focus normally.
    return QDialog::eventFilter(watched, event);
}

void frmIPTCCustomizedFieldNames::txtIndexCustomized_Change(int Index)
{
    // Any text, even a space, counts as a number for the greying; whether it is a valid number is
    // left to the check.
    const bool any = !txtIndexCustomized[Index]->text().isEmpty();
    lblCustomized[Index]->setEnabled(any);
    lblNameCustomized[Index]->setEnabled(any);
}

bool frmIPTCCustomizedFieldNames::checkRow(int Index)
{
    // The check gets every row's number, not only this row's, so it can compare the row against
    // the others.
    QStringList numbers;
    for (int i = 0; i < Rows; ++i)
        numbers << txtIndexCustomized[i]->text();
    const CustomNumberCheck check = CheckCustomRowNumber(numbers, Index);
    if (check == CustomNumberCheck::Passed)
        return true;
    // A refusal turns the status red and bold, disables OK until a number box passes on leaving
    // it, and beeps.
    SetStatusText(lblStatus, CustomNumberRefusal(check, numbers.at(Index)), QColor(255, 0, 0));
    QFont bold = lblStatus->font();
    bold.setBold(true);
    lblStatus->setFont(bold);
    cmdOK->setEnabled(false);
    UiServices::instance().beep();
    return false;
}

void frmIPTCCustomizedFieldNames::txtIndexCustomized_LostFocus(int Index)
{
    // Leaving an empty box runs no check, so clearing a number neither refuses nor re-enables OK.
    if (txtIndexCustomized[Index]->text().isEmpty())
        return;
    if (!checkRow(Index))
        return;
    // A pass clears the status, including the blue hint, and lets OK be clicked again.
    lblStatus->clear();
    cmdOK->setEnabled(true);
}

// OK stops at the first refused row, leaving the status on that row's refusal and OK disabled.
void frmIPTCCustomizedFieldNames::cmdOK_Click()
{
    // Every row again: a refused number left in a box must not be stored, whichever box the
    // user left last.
    for (int i = 0; i < Rows; ++i)
        if (!checkRow(i))
            return;
    // Both arrays keep row order, so numbers[i] and labels[i] are one row.
    std::array<QString, CustomizedFieldCount> numbers, labels;
    for (int i = 0; i < Rows; ++i) {
        numbers[size_t(i)] = txtIndexCustomized[i]->text();
        labels[size_t(i)] = txtNameCustomized[i]->text();
    }
    WriteCustomizedFieldNames(numbers, labels);
    // What is in force is what the file now holds: an incomplete row is empty in memory too.
    ReadCustomizedFieldNamesSettings();
    // The dialog closes only after the write and the reread.
    accept();
}

// Cancel writes nothing, so the settings and what is in force stay as they were.
void frmIPTCCustomizedFieldNames::cmdCancel_Click() { reject(); }
