// The applier window: its controls, the options read from the settings file, the template in
// use, and its openers' refresh (see frmApplyTemplate.h).
#include "templates/frmApplyTemplate.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "catalogue/SqliteAccess.h"
#include "catalogue/TemplateStore.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "platform/WindowServices.h"
#include "search/SearchCatalogue.h"
#include "templates/TemplatesHost.h"
#include "templates/frmTemplates.h"
#include "widgets/ClickLabel.h"
#include "widgets/DialogKit.h"
#include "widgets/WindowKit.h"

// Form_Load always sets the title from this; RefreshFromResult sets it only when it is non-empty,
// so an empty caption leaves an open window's title as it is.
QString ApplyTemplateCaption;

namespace {

// Twips, as StartFixedDialog's widthTwips and heightTwips take them.
constexpr int WindowWidth = 6915;
constexpr int WindowHeight = 6735;
// The settings section that readSettings and writeSettings both use.
const QString Configuration = QStringLiteral("Configuration");

} // namespace

// Created without a Qt parent; owner reaches only StartFixedDialog, as besideOwner.
frmApplyTemplate::frmApplyTemplate(QWidget* owner) : QDialog(nullptr)
{
    StartFixedDialog(this, {.name = "frmApplyTemplate", .widthTwips = WindowWidth, .heightTwips = WindowHeight,
                            .deleteOnClose = true, .besideOwner = owner});
    createControls();
}

frmApplyTemplate::~frmApplyTemplate() = default;

frmApplyTemplate* frmApplyTemplate::instance() { return OneWindow<frmApplyTemplate>::open(); }

// An open applier is refreshed before it is brought forward; one just created is loaded by
// Form_Load, passed to show, which does its own refresh.
frmApplyTemplate* frmApplyTemplate::Open(QWidget* owner)
{
    if (frmApplyTemplate* open = instance())
        open->RefreshFromResult();
    return OneWindow<frmApplyTemplate>::show([owner] { return new frmApplyTemplate(owner); },
                                             &frmApplyTemplate::Form_Load);
}

frmApplyTemplate* frmApplyTemplate::OpenForQuickTemplate(QWidget* owner)
{
    // Set before Open, so a new window's Form_Load and an open window's RefreshFromResult both
    // take this caption.
    ApplyTemplateCaption = Txt(QStringLiteral("Interface/ApplyTemplateSelection"));
    // A new applier reads the template in use as it loads.
    const bool wasOpen = instance() != nullptr;
    frmApplyTemplate* window = Open(owner);
    // Set after Open, so it overrides the mode that Form_Load's readSettings took from the
    // settings file; index 1 is the non-empty-fields mode.
    window->optKeepOriginalIPTC.setValue(1);
    // A new applier read the template in Form_Load; an open one still shows the template from
    // before the quick template was written.
    if (wasOpen)
        window->ShowActiveTemplate();
    return window;
}

void frmApplyTemplate::createControls()
{
    txtTemplate = new QTextEdit(this);
    txtTemplate->setObjectName(QStringLiteral("txtTemplate"));
    PlaceTwips(txtTemplate, 120, 120, 6675, 840);
    txtTemplate->setReadOnly(true);
    txtTemplate->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QTextOption centred = txtTemplate->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    txtTemplate->document()->setDefaultTextOption(centred);
    QFont bold = txtTemplate->font();
    bold.setBold(true);
    txtTemplate->setFont(bold);
    QPalette grey = txtTemplate->palette();
    grey.setColor(QPalette::Base, QColor(224, 224, 224));
    txtTemplate->setPalette(grey);

    lblDefineTemplates = MakeLink(this, "lblDefineTemplates", QStringLiteral("Define IPTC templates"), 120, 1020, 6675);
    lblDefineTemplates->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    const char* modes[] = {"Keep the existing information", "Overwrite with the non-empty template fields",
                           "Overwrite with all template fields"};
    // The three buttons share one object name and are told apart by their Index property and group
    // index, which follow the order of TemplateApplyMode's values.
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(QLatin1String(modes[i]), this);
        option->setObjectName(QStringLiteral("optKeepOriginalIPTC"));
        option->setProperty("Index", i);
        PlaceTwips(option, 240, 1380 + i * 300, 6555, 255);
        optKeepOriginalIPTC.add(i, option);
    }
    chkAddKeywords = MakeCheckBox(this, "chkAddKeywords", QStringLiteral("Add the template's keywords"), 240, 2400, 6555);
    chkRemoveKeywords =
        MakeCheckBox(this, "chkRemoveKeywords", QStringLiteral("Remove the template's keywords"), 240, 2700, 6555);

    lblNotProcessed = MakeLabel(this, "lblNotProcessed", QStringLiteral("Images not processed"), 120, 3120, 4680);
    lstNotProcessed = new QListWidget(this);
    lstNotProcessed->setObjectName(QStringLiteral("lstNotProcessed"));
    PlaceTwips(lstNotProcessed, 120, 3390, 4680, 1260);
    // A reason listed under its path wraps to the list's width (see listNotProcessed).
    lstNotProcessed->setWordWrap(true);
    QPalette listGrey = lstNotProcessed->palette();
    listGrey.setColor(QPalette::Base, QColor(224, 224, 224));
    // Every other file a lighter grey: a reason wrapped over lines stays with its path.
    listGrey.setColor(QPalette::AlternateBase, QColor(240, 240, 240));
    lstNotProcessed->setPalette(listGrey);
    lstNotProcessed->setAlternatingRowColors(true);

    // With scaled contents, a picture is stretched to fill the whole box, whatever its own
    // proportions.
    imgDest = new QLabel(this);
    imgDest->setObjectName(QStringLiteral("imgDest"));
    imgDest->setFrameStyle(QFrame::Box | QFrame::Plain);
    imgDest->setScaledContents(true);
    PlaceTwips(imgDest, 4995, 3390, 1800, 1200);

    lblProcessed = MakeLabel(this, "lblProcessed", QStringLiteral("Processing"), 120, 4740, 6675);
    // Hidden here; nothing in this file shows it again.
    lblProcessed->setVisible(false);
    lblStatus = MakeLabel(this, "lblStatus", QString(), 120, 5010, 6675, 300);
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setFrameStyle(QFrame::Box | QFrame::Plain);
    SetTextColour(lblStatus, QColor(0, 0, 255));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    // Qt draws a range of 0 to 0 as a busy indicator; RefreshFromResult replaces it with the
    // result count, and an empty result keeps it at 0 to 0.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setValue(0);
    PlaceTwips(ProgressBar1, 120, 5400, 6675, 255);
    lblMin = MakeLabel(this, "lblMin", QStringLiteral("0"), 120, 5680, 1200);
    lblMax = MakeLabel(this, "lblMax", QString(), 5595, 5680, 1200);
    lblMax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblCurrent = MakeLabel(this, "lblCurrent", QString(), 2857, 5680, 1200);
    lblCurrent->setAlignment(Qt::AlignCenter);
    SetTextColour(lblCurrent, QColor(128, 128, 128));
    lblCurrent->setVisible(false);

    chkConfirmProcess =
        MakeCheckBox(this, "chkConfirmProcess", QStringLiteral("Ask for confirmation before processing"), 120, 6060, 3480);
    chkConfirmProcess->setChecked(true);
    // OK and Stop share one place; Stop starts hidden, so only one of them is seen at a time.
    cmdOK = MakeButton(this, "cmdOK", QStringLiteral("OK"), 3660, 6180, 1500, 420);
    cmdCancelProcess = MakeButton(this, "cmdCancelProcess", QStringLiteral("Stop"), 3660, 6180, 1500, 420);
    QFont stopFont = cmdCancelProcess->font();
    stopFont.setBold(true);
    cmdCancelProcess->setFont(stopFont);
    cmdCancelProcess->setVisible(false);
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Cancel"), 5280, 6180, 1500, 420);
    // In a QDialog, push buttons are auto-default, so Enter would press the focused one; with this
    // off, Enter neither starts nor stops a run by that route.
    cmdOK->setAutoDefault(false);
    cmdCancelProcess->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    // toggled also fires on setChecked calls from code, so readSettings and
    // optKeepOriginalIPTC_Click go through the same exclusion rules as a user's click.
    connect(&optKeepOriginalIPTC, &OptionGroup::changed, this, &frmApplyTemplate::optKeepOriginalIPTC_Click);
    connect(chkAddKeywords, &QCheckBox::toggled, this, &frmApplyTemplate::chkAddKeywords_Click);
    connect(chkRemoveKeywords, &QCheckBox::toggled, this, &frmApplyTemplate::chkRemoveKeywords_Click);
    connect(lblDefineTemplates, &ClickLabel::clicked, this, &frmApplyTemplate::lblDefineTemplates_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmApplyTemplate::cmdOK_Click);
    connect(cmdCancelProcess, &QPushButton::clicked, this, &frmApplyTemplate::cmdCancelProcess_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmApplyTemplate::cmdCancel_Click);
}

void frmApplyTemplate::Form_Load()
{
    // 1.-2.
    setWindowTitle(ApplyTemplateCaption);
    for (QPushButton* b : {cmdOK, cmdCancelProcess, cmdCancel})
        ApplyRoundedWindow(b);
    SetCaptionText(lblDefineTemplates, "Interface/DefineTemplates");
    const char* modes[] = {"Interface/KeepInformation", "Interface/OverwriteInformation",
                           "Interface/OverwriteAllInformation"};
    for (int i = 0; i < 3; ++i)
        SetCaptionText(optKeepOriginalIPTC.button(i), modes[i]);
    SetCaptionText(chkAddKeywords, "Interface/AddKeywords");
    SetCaptionText(chkRemoveKeywords, "Interface/RemoveKeywords");
    SetCaptionText(lblNotProcessed, "Interface/NotProcessed");
    SetCaptionText(lblProcessed, "Interface/CurrentProcessed");
    SetCaptionText(cmdCancel, "Interface/Cancel");
    SetCaptionText(cmdCancelProcess, "Interface/Stop");
    SetCaptionText(chkConfirmProcess, "Interface/ConfirmProcess");
    // StayOnTop is a program-wide flag; when it is set, the applier stays above other windows.
    if (StayOnTop)
        SetTopmost(true, this);
    // The default mode, kept when the stored option is missing or outside 0 to 2.
    optKeepOriginalIPTC.setValue(0);
    // 3.-6.
    readSettings();
    // 7.-8.
    RefreshFromResult();
    ShowActiveTemplate();
}

void frmApplyTemplate::readSettings()
{
    const qint32 option = ReadNumberSetting(Configuration, QStringLiteral("ApplyTemplateOption"));
    if (option >= 0 && option <= 2)
        optKeepOriginalIPTC.setValue(option);
    // Set one after the other, so that the click rule leaves only the remove box ticked when
    // both keys say "1".
    chkAddKeywords->setChecked(false);
    // Unticking first makes the next setChecked(true) a real change, so toggled fires and the
    // exclusion rule runs even when the box was already ticked.
    chkAddKeywords->setChecked(ReadTextSetting(Configuration, QStringLiteral("AddKeywordsOption")) == u"1");
    chkRemoveKeywords->setChecked(false);
    chkRemoveKeywords->setChecked(ReadTextSetting(Configuration, QStringLiteral("RemoveKeywordsOption")) == u"1");
    // Only a stored "0" unticks it; a missing key or any other text leaves it ticked.
    chkConfirmProcess->setChecked(ReadTextSetting(Configuration, QStringLiteral("ConfirmProcess")) != u"0");
    // Called directly, so that a stored mode 2 unticks and disables both keyword boxes whatever
    // their own keys said.
    optKeepOriginalIPTC_Click(optKeepOriginalIPTC.value());
}

void frmApplyTemplate::writeSettings()
{
    // A negative value, when no mode button is chosen, is not written, so the option already
    // stored stays.
    if (optKeepOriginalIPTC.value() >= 0)
        WriteTextSetting(Configuration, QStringLiteral("ApplyTemplateOption"), QString::number(optKeepOriginalIPTC.value()));
    WriteFlagSetting(Configuration, QStringLiteral("AddKeywordsOption"), chkAddKeywords->isChecked());
    WriteFlagSetting(Configuration, QStringLiteral("RemoveKeywordsOption"), chkRemoveKeywords->isChecked());
    WriteFlagSetting(Configuration, QStringLiteral("ConfirmProcess"), chkConfirmProcess->isChecked());
}

void frmApplyTemplate::RefreshFromResult()
{
    // During a run the caption, maximum and progress range are left alone, so the run's progress
    // is not reset.
    if (running_)
        return;
    if (!ApplyTemplateCaption.isEmpty())
        setWindowTitle(ApplyTemplateCaption);
    // A negative count is shown and used as 0, which disables OK.
    const qint32 count = CurrentSearch().results.ResultCount;
    lblMax->setText(QString::number(std::max(count, 0)));
    ProgressBar1->setRange(0, std::max(count, 0));
    enableOK();
}

void frmApplyTemplate::enableOK()
{
    cmdOK->setEnabled(!running_ && CurrentSearch().results.ResultCount > 0 && templateShown_);
}

void frmApplyTemplate::ShowActiveTemplate()
{
    // A failed read gives no value, so the template shown and templateShown_ stay as they were; a
    // read that finds no row marked gives found false.
    if (const std::optional<TemplateInUse> inUse = ReadTemplateInUse(ProgramPaths::templatesDbPath()))
        showTemplate(*inUse);
}

void frmApplyTemplate::showTemplate(const TemplateInUse& inUse)
{
    // No template in use disables OK and shows the notice in red in place of a name.
    templateShown_ = inUse.found;
    enableOK();
    if (!inUse.found) {
        SetTextColour(txtTemplate, QColor(255, 0, 0));
        txtTemplate->setPlainText(Txt(QStringLiteral("Interface/NoTemplateUsed")));
        return;
    }
    SetTextColour(txtTemplate, QColor(0, 0, 255));
    QString text = Txt(QStringLiteral("Interface/TemplateUsed")) + u' ' + inUse.name;
    // A template named like one of the quick templates, in the current language's texts, also
    // shows the column that the quick template fills.
    if (inUse.name == Txt(QStringLiteral("Interface/IPTCKeywords")))
        text += u'\n' + inUse.column(QStringLiteral("Keywords"));
    else if (inUse.name == Txt(QStringLiteral("Interface/IPTCCaption")))
        text += u'\n' + inUse.column(QStringLiteral("Caption"));
    txtTemplate->setPlainText(text);
}

void frmApplyTemplate::optKeepOriginalIPTC_Click(int Index)
{
    // Overwriting with all fields unticks and disables both keyword boxes; the other modes enable
    // them again but leave them unticked.
    const bool all = Index == 2;
    if (all) {
        chkAddKeywords->setChecked(false);
        chkRemoveKeywords->setChecked(false);
    }
    chkAddKeywords->setEnabled(!all);
    chkRemoveKeywords->setEnabled(!all);
}

void frmApplyTemplate::chkAddKeywords_Click()
{
    // Together with chkRemoveKeywords_Click, this keeps at most one keyword option ticked.
    if (chkAddKeywords->isChecked())
        chkRemoveKeywords->setChecked(false);
}

void frmApplyTemplate::chkRemoveKeywords_Click()
{
    if (chkRemoveKeywords->isChecked())
        chkAddKeywords->setChecked(false);
}

// The templates list opens with this window as its owner.
void frmApplyTemplate::lblDefineTemplates_Click() { frmTemplates::Open(this); }

void frmApplyTemplate::cmdCancel_Click() { close(); }

// Escape goes through close(), so closeEvent's check for a running batch applies to it as well.
void frmApplyTemplate::reject() { cmdCancel_Click(); }

void frmApplyTemplate::closeEvent(QCloseEvent* event)
{
    // Closing during a run stops it after the current image; the run closes the window when
    // its closing steps are done.
    if (running_) {
        // Read by the run, which stops after the current image.
        FlagCancelProcess = true;
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    // Gives the focus back to the main window before this window goes.
    Form_Unload();
    // Not QDialog's, which would go back through reject().
    QWidget::closeEvent(event);
}

void frmApplyTemplate::Form_Unload()
{
    // Without a main window in the host, closing gives the focus to nothing in particular.
    if (QWidget* main = TemplatesMainWindow()) {
        main->activateWindow();
        main->setFocus();
    }
}
