// The quick caption dialog (see frmQuickAddCaption.h).
#include "templates/frmQuickAddCaption.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "catalogue/TemplateStore.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "templates/frmApplyTemplate.h"
#include "widgets/DialogKit.h"
#include "widgets/TextBox.h"

namespace {

// The dialog's fixed size in twips, the unit every placement in this file uses.
constexpr int WindowWidth = 6120;
constexpr int WindowHeight = 3780;
// OK stores the typed text under this section and key, and Form_Load reads it back, so the next
// opening offers the last caption again.
const QString Configuration = QStringLiteral("Configuration");
const QString QuickAddCaptionKey = QStringLiteral("QuickAddCaption");

} // namespace

frmQuickAddCaption::frmQuickAddCaption(QWidget* owner) : QDialog(owner)
{
    // The controls are built before Form_Load runs, because Form_Load replaces their English
    // captions and fills txtNewCaption with the remembered text.
    StartFixedDialog(this, {.name = "frmQuickAddCaption", .widthTwips = WindowWidth, .heightTwips = WindowHeight});
    createControls();
    Form_Load();
}

frmQuickAddCaption::~frmQuickAddCaption() = default;

void frmQuickAddCaption::Show(QWidget* owner) { RunModal<frmQuickAddCaption>(owner); }

void frmQuickAddCaption::createControls()
{
    lblAddCaption = MakeLabel(this, "lblAddCaption", QStringLiteral("Caption"), 120, 120, 5880);
    txtNewCaption = new QPlainTextEdit(this);
    txtNewCaption->setObjectName(QStringLiteral("txtNewCaption"));
    txtNewCaption->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PlaceTwips(txtNewCaption, 120, 405, 5880, 1470);
    // The selected text stays visible while the focus is elsewhere.
    QPalette keep = txtNewCaption->palette();
    keep.setColor(QPalette::Inactive, QPalette::Highlight, keep.color(QPalette::Active, QPalette::Highlight));
    keep.setColor(QPalette::Inactive, QPalette::HighlightedText, keep.color(QPalette::Active, QPalette::HighlightedText));
    txtNewCaption->setPalette(keep);

    FrameOptCaption = MakeFrame(this, "FrameOptCaption", QStringLiteral("When an image already has a caption"), 120,
                                2010, 4080, 1620);
    // Option values 0, 1 and 2 are the values CaptionTemplateValue reads: add after, add before,
    // replace. Form_Load replaces these English texts by index.
    const char* options[] = {"Add after it", "Add before it", "Replace it"};
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(QLatin1String(options[i]), FrameOptCaption);
        // The three buttons share one object name and are told apart by their Index property and
        // by the index given to add().
        option->setObjectName(QStringLiteral("optAddCaption"));
        option->setProperty("Index", i);
        PlaceTwips(option, 180, 330 + i * 390, 3780, 285);
        optAddCaption.add(i, option);
    }
    // Adding after the existing caption is the choice preselected at each opening.
    optAddCaption.setValue(0);

    cmdOK = MakeButton(this, "cmdOK", QStringLiteral("OK"), 4425, 2130, 1575, 420);
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Cancel"), 4425, 2670, 1575, 420);
    // With autoDefault off, giving a button the focus does not make it the dialog's default
    // button.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmQuickAddCaption::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmQuickAddCaption::cmdCancel_Click);
}

void frmQuickAddCaption::Form_Load()
{
    const QString title = Txt(QStringLiteral("Interface/SelectAndAddCaption"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("Add caption to images in current selection") : title);
    SetCaptionText(lblAddCaption, "Interface/QuickAddCaption");
    SetFrameTitle(FrameOptCaption, "Interface/QuickAddCaptionAlreadyExists");
    const char* keys[] = {"Interface/QuickAddCaptionAfter", "Interface/QuickAddCaptionBefore",
                          "Interface/QuickAddCaptionReplace"};
    for (int i = 0; i < 3; ++i)
        SetCaptionText(optAddCaption.button(i), keys[i]);
    SetCaptionText(cmdCancel, "Interface/Cancel");
    ApplyRoundedWindow(cmdOK);
    ApplyRoundedWindow(cmdCancel);
    if (StayOnTop)
        SetTopmost(true, this);
    // The settings engine keeps line breaks and backslashes as typed.
    const QString remembered = ReadTextSetting(Configuration, QuickAddCaptionKey);
    // An empty remembered text leaves the box empty. Otherwise all of it is selected, so typing
    // replaces it, while OK without typing reuses it.
    if (!remembered.isEmpty()) {
        txtNewCaption->setPlainText(remembered);
        txtNewCaption->selectAll();
    }
}

// Line breaks are first reduced to LF and then all turned into CR LF, so mixed input never ends up
// with CR CR LF: "a\r\nb\nc" becomes "a\r\nb\r\nc". Option 1 gives "$addbefore/text/" and option 2
// the bare text. Any other value, 0 included, gives "$addafter/text/": "By X" becomes
// "$addafter/By X/".
QString frmQuickAddCaption::CaptionTemplateValue(const QString& text, int option)
{
    QString value = text;
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    if (option == 1)
        return QStringLiteral("$addbefore/") + value + u'/';
    if (option == 2)
        return value;
    return QStringLiteral("$addafter/") + value + u'/';
}

void frmQuickAddCaption::cmdOK_Click()
{
    const QString text = PlainTextOf(*txtNewCaption->document());
    // The text is stored before the empty check, so an emptied box also clears the remembered
    // caption.
    WriteTextSetting(Configuration, QuickAddCaptionKey, text);
    // An empty text writes no template and leaves the dialog open.
    if (text.isEmpty())
        return;
    const int option = optAddCaption.value();
    // The added text ends at its first "/": it would be cut there.
    if (option != 2 && text.contains(u'/')) {
        const QString message = Txt(QStringLiteral("Messages/SlashInAddedCaption"));
        ShowMessage(message.isEmpty()
                        ? QStringLiteral("The text cannot contain \"/\" when it is added before or after the caption.")
                        : message,
                    MsgIcon::Warning);
        return;
    }
    // The template is named by the language's caption text and has "Caption" as its one field. The
    // result decides whether the applier is opened.
    TemplateWritten = WriteQuickTemplate(ProgramPaths::templatesDbPath(), Txt(QStringLiteral("Interface/IPTCCaption")),
                                         QStringLiteral("Caption"), CaptionTemplateValue(text, option));
    // Closed, a dialog shown modeless and deleted on close may be gone once events run: what
    // the hand-over needs is taken now, and nothing of the dialog is used after accept().
    const bool written = TemplateWritten;
    // The raw pointer records whether there was an owner at all. The QPointer becomes null if that
    // owner is destroyed while events run.
    QWidget* const ownerAtClose = parentWidget();
    const QPointer<QWidget> owner = ownerAtClose;
    accept();
    if (!written)
        return;
    // The dialog has gone before the applier shows.
    QCoreApplication::processEvents();
    // With no owner from the start, the applier is still opened, with a null owner.
    if (ownerAtClose && !owner)
        return; // the main window itself has gone
    frmApplyTemplate::OpenForQuickTemplate(owner);
}

// Cancel writes nothing, so text typed and then cancelled is not remembered.
void frmQuickAddCaption::cmdCancel_Click() { reject(); }
