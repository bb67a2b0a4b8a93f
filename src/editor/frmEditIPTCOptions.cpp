// The editor options dialog: its controls, loading the option variables into them with their
// interlocks, the template in use, the links, and OK writing [EditIPTCOptions] key by key.
#include "editor/frmEditIPTCOptions.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "catalogue/TemplateStore.h"
#include "common/KeywordCatalogFlags.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "editor/EditorHost.h"
#include "editor/frmFolder.h"
#include "editor/frmIPTCCustomizedFieldNames.h"
#include "editor/frmXMPCustomized.h"
#include "localisation/ControlledVocabularies.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "vocabularies/frmKeywordCatalog.h"
#include "widgets/ClickLabel.h"
#include "widgets/DialogKit.h"
#include "widgets/WindowKit.h"

namespace {

// Sizes and places are in twips. The left column runs from 120 to 5160 and the right from 5220 to
// 10260, which leaves a 120 margin inside the 10380 width. Boxes inside a frame are LeftWidth -
// 240 wide, so they keep 120 on each side. Indent moves the controls that depend on a box 360 to
// the right.
constexpr int WindowWidth = 10380;
constexpr int WindowHeight = 6900;
constexpr int LeftWidth = 5040;
constexpr int RightLeft = 5220;
constexpr int RightWidth = 5040;
constexpr int Indent = 360;

} // namespace

// Returns the window that OneWindow holds; the constructor puts each new dialog there through
// hold.
frmEditIPTCOptions* frmEditIPTCOptions::instance() { return OneWindow<frmEditIPTCOptions>::open(); }

frmEditIPTCOptions* frmEditIPTCOptions::Open(QWidget* owner)
{
    // The factory makes a dialog that is deleted when it closes, so OK, Cancel and Escape, which
    // all end in close(), free it. Form_Load is passed to OneWindow as the window's load step.
    return OneWindow<frmEditIPTCOptions>::show(
        [owner] {
            auto* dialog = new frmEditIPTCOptions(owner);
            dialog->setAttribute(Qt::WA_DeleteOnClose, true);
            return dialog;
        },
        &frmEditIPTCOptions::Form_Load);
}

frmEditIPTCOptions::frmEditIPTCOptions(QWidget* owner) : QDialog(owner)
{
    // Registered before any control exists, so OneWindow knows the dialog from the start of its
    // construction.
    OneWindow<frmEditIPTCOptions>::hold(this);
    StartFixedDialog(this, {.name = "frmEditIPTCOptions", .widthTwips = WindowWidth, .heightTwips = WindowHeight,
                            .caption = QStringLiteral("Edit IPTC options")});
    // Builds every control with an English default caption and connects the handlers; Form_Load
    // later fills in the translated texts and the values.
    createControls();
}

frmEditIPTCOptions::~frmEditIPTCOptions() = default;

void frmEditIPTCOptions::createControls()
{
    // Inside a frame the boxes step down 270 twips at a time (300, 570, 840, 1110, 1380, 1650),
    // which fits the frame's height of 1980.
    FramePanels = MakeFrame(this, "FramePanels", QStringLiteral("Panels"), 120, 120, LeftWidth, 1980);
    chkIPTC = MakeCheckBox(FramePanels, "chkIPTC", QStringLiteral("IPTC panels"), 120, 300, LeftWidth - 240);
    chkIPTCCore = MakeCheckBox(FramePanels, "chkIPTCCore", QStringLiteral("IPTC Core panels"), 120, 570, LeftWidth - 240);
    chkDISC = MakeCheckBox(FramePanels, "chkDISC", QStringLiteral("DISC panel"), 120, 840, LeftWidth - 240);
    chkXMPCustomizedFields = MakeCheckBox(FramePanels, "chkXMPCustomizedFields", QStringLiteral("Custom XMP fields"),
                                          120, 1110, LeftWidth - 240);
    // The link starts at Indent, and its width is cut to match, so it ends where the boxes end:
    // 360 + (5040 - 360 - 120) = 4920 = 5040 - 120.
    lblXMPCustomizedFieldNames = MakeLink(FramePanels, "lblXMPCustomizedFieldNames",
                                          QStringLiteral("Edit customized field names (XMP)"), Indent, 1380,
                                          LeftWidth - Indent - 120);
    chkAdvanced = MakeCheckBox(FramePanels, "chkAdvanced", QStringLiteral("Advanced panel"), 120, 1650, LeftWidth - 240);

    FrameIPTCLegacy = MakeFrame(this, "FrameIPTCLegacy", QStringLiteral("IPTC legacy"), 120, 2220, LeftWidth, 1180);
    chkIPTCLegacy = MakeCheckBox(FrameIPTCLegacy, "chkIPTCLegacy", QStringLiteral("IPTC legacy fields"), 120, 300,
                                 LeftWidth - 240);
    chkIPTCCustomizedFields = MakeCheckBox(FrameIPTCLegacy, "chkIPTCCustomizedFields",
                                           QStringLiteral("Custom IPTC fields"), 120, 570, LeftWidth - 240);
    lblIPTCCustomizedFieldNames = MakeLink(FrameIPTCLegacy, "lblIPTCCustomizedFieldNames",
                                           QStringLiteral("Edit customized field names (IPTC)"), Indent, 840,
                                           LeftWidth - Indent - 120);

    FrameControlledVocabularies = MakeFrame(this, "FrameControlledVocabularies",
                                            QStringLiteral("Controlled vocabularies"), RightLeft, 120, RightWidth, 1980);
    chkIPTCControlledVocabularies = MakeCheckBox(FrameControlledVocabularies, "chkIPTCControlledVocabularies",
                                                 QStringLiteral("IPTC subject codes, scenes and genres"), 120, 300,
                                                 RightWidth - 240);
    chkAddSubjectTermsInKeywords = MakeCheckBox(FrameControlledVocabularies, "chkAddSubjectTermsInKeywords",
                                                QStringLiteral("Add the subject names to the keywords"), Indent, 570,
                                                RightWidth - Indent - 120);
    chkPrismControlledVocabularies = MakeCheckBox(FrameControlledVocabularies, "chkPrismControlledVocabularies",
                                                  QStringLiteral("PRISM categories"), 120, 840, RightWidth - 240);
    // In a Qt caption a single "&" marks a shortcut letter, so "&&" is needed to show one
    // ampersand.
    chkUseTGM = MakeCheckBox(FrameControlledVocabularies, "chkUseTGM",
                             QStringLiteral("Thesaurus for Graphic Materials (TGM I && II)"), 120, 1110, RightWidth - 240);
    chkUseKeywordCatalog = MakeCheckBox(FrameControlledVocabularies, "chkUseKeywordCatalog",
                                        QStringLiteral("Use Keyword Catalog"), 120, 1380, RightWidth - 240);
    lblEditKeywordCatalog = MakeLink(FrameControlledVocabularies, "lblEditKeywordCatalog",
                                     QStringLiteral("Edit Keyword Catalog"), Indent, 1650, RightWidth - Indent - 120);

    chkDisplayTooltipsFields = MakeCheckBox(this, "chkDisplayTooltipsFields",
                                            QStringLiteral("Display tooltips on field labels"), RightLeft + 120, 2340,
                                            RightWidth - 120);
    chkKeepCreationDate = MakeCheckBox(this, "chkKeepCreationDate",
                                       QStringLiteral("Keep the original date and time of the files"), RightLeft + 120,
                                       2700, RightWidth - 120);

    // The frame spans the whole window, 120 + (10380 - 240) = 10260. The folder labels inside it
    // are WindowWidth - 480 wide and keep a 120 margin in the frame.
    Frame2 = MakeFrame(this, "Frame2", QString(), 120, 3540, WindowWidth - 240, 1860);
    chkSaveOriginalFile = MakeCheckBox(Frame2, "chkSaveOriginalFile",
                                       QStringLiteral("Save a copy of the original file in folder"), 120, 180, 7200);
    lblSelectFolder = MakeLink(Frame2, "lblSelectFolder", QStringLiteral("Select"), 7440, 180, 2460);
    lblSaveFolder = MakeLabel(Frame2, "lblSaveFolder", QString(), 120, 480, WindowWidth - 480, 300);
    lblSaveFolder->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblUnknownFolder = MakeLabel(Frame2, "lblUnknownFolder", QStringLiteral("This folder does not exist"), 120, 820,
                                 WindowWidth - 480, 255);
    // Red, bold and hidden at first; Form_Load shows it only while a copy is asked for and the
    // folder is missing.
    SetTextColour(lblUnknownFolder, QColor(255, 0, 0));
    QFont bold = lblUnknownFolder->font();
    bold.setBold(true);
    lblUnknownFolder->setFont(bold);
    lblUnknownFolder->hide();
    // Both buttons share one object name and carry their number in "Index". Button 0 means "do not
    // overwrite" and stands for SaveFirstVersion being true, both on loading and in cmdOK_Click.
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(i == 0 ? QStringLiteral("Do not overwrite copies already saved")
                                               : QStringLiteral("Overwrite copies already saved"),
                                        Frame2);
        option->setObjectName(QStringLiteral("optPreviousVersions"));
        option->setProperty("Index", i);
        PlaceTwips(option, 120, 1140 + i * 300, WindowWidth - 480, 255);
        optPreviousVersions.add(i, option);
    }

    // Holds the two-line text that UpdateUsedTemplate writes.
    lblTemplate = MakeLabel(this, "lblTemplate", QString(), 120, 5580, 7680, 600);
    lblTemplate->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblTemplate->setAlignment(Qt::AlignCenter);
    lblDefineTemplates =
        MakeLink(this, "lblDefineTemplates", QStringLiteral("Define IPTC templates"), 120, 6300, 7680);
    cmdOK = MakeButton(this, "cmdOK", QStringLiteral("OK"), 8280, 5580, 1980, 400);
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Cancel"), 8280, 6060, 1980, 400);
    // Enter cancels unless another button has the focus.
    cmdCancel->setDefault(true);

    // QCheckBox::toggled fires only when the checked state really changes, and setChecked from
    // code counts too. For this reason loadBox also calls each interlock itself. Boxes with no
    // handler here, such as chkIPTC or chkDISC, have no interlock.
    connect(chkIPTCCore, &QCheckBox::toggled, this, &frmEditIPTCOptions::chkIPTCCore_Click);
    connect(chkIPTCControlledVocabularies, &QCheckBox::toggled, this,
            &frmEditIPTCOptions::chkIPTCControlledVocabularies_Click);
    connect(chkIPTCLegacy, &QCheckBox::toggled, this, &frmEditIPTCOptions::chkIPTCLegacy_Click);
    connect(chkIPTCCustomizedFields, &QCheckBox::toggled, this, &frmEditIPTCOptions::chkIPTCCustomizedFields_Click);
    connect(chkXMPCustomizedFields, &QCheckBox::toggled, this, &frmEditIPTCOptions::chkXMPCustomizedFields_Click);
    connect(chkUseKeywordCatalog, &QCheckBox::toggled, this, &frmEditIPTCOptions::chkUseKeywordCatalog_Click);
    connect(chkSaveOriginalFile, &QCheckBox::toggled, this, &frmEditIPTCOptions::chkSaveOriginalFile_Click);
    connect(lblDefineTemplates, &ClickLabel::clicked, this, &frmEditIPTCOptions::lblDefineTemplates_Click);
    connect(lblEditKeywordCatalog, &ClickLabel::clicked, this, &frmEditIPTCOptions::lblEditKeywordCatalog_Click);
    connect(lblIPTCCustomizedFieldNames, &ClickLabel::clicked, this,
            &frmEditIPTCOptions::lblIPTCCustomizedFieldNames_Click);
    connect(lblSelectFolder, &ClickLabel::clicked, this, &frmEditIPTCOptions::lblSelectFolder_Click);
    connect(lblXMPCustomizedFieldNames, &ClickLabel::clicked, this,
            &frmEditIPTCOptions::lblXMPCustomizedFieldNames_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmEditIPTCOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditIPTCOptions::cmdCancel_Click);
}

// A true value is dropped when ControlEnabled reports false for the box, so a box that an earlier
// interlock disabled loads unchecked. The interlock then runs even if toggled has already run it.
// Running it twice does no harm, because each handler only sets controls from the box's current
// state.
void frmEditIPTCOptions::loadBox(QCheckBox* box, bool value, void (frmEditIPTCOptions::*interlock)())
{
    box->setChecked(value && ControlEnabled(box));
    if (interlock)
        (this->*interlock)();
}

void frmEditIPTCOptions::Form_Load()
{
    // 1. Captions.
    SetWindowCaption(this, "Interface/IPTCOptions");
    ApplyRoundedWindow(cmdOK);
    ApplyRoundedWindow(cmdCancel);
    SetFrameTitle(FramePanels, "Interface/Panels");
    SetCaptionText(chkIPTC, "Interface/EditIPTCPanel");
    SetCaptionText(chkIPTCCore, "Interface/EditIPTCCorePanel");
    SetCaptionText(chkDISC, "Interface/EditDISCPanel");
    SetCaptionText(chkXMPCustomizedFields, "Interface/XMPCustomFields");
    SetCaptionText(lblXMPCustomizedFieldNames, "Interface/XMPCustomFieldNames");
    SetCaptionText(chkAdvanced, "Interface/EditAdvancedPanel");
    SetFrameTitle(FrameControlledVocabularies, "Interface/ControlledVocabularies");
    SetCaptionText(chkIPTCControlledVocabularies, "Interface/IPTCControlledVocabularies");
    SetCaptionText(chkAddSubjectTermsInKeywords, "Interface/AddSubjectTermsInKeywords");
    SetCaptionText(chkPrismControlledVocabularies, "Interface/PrismControlledVocabularies");
    // Only a translated text that is not empty replaces the default. Its ampersands are doubled so
    // that they show as written.
    if (const QString t = Txt(QStringLiteral("Interface/UseTGM")); !t.isEmpty())
        chkUseTGM->setText(QString(t).replace(u'&', QStringLiteral("&&")));
    SetCaptionText(chkUseKeywordCatalog, "Interface/UseKeywordCatalog");
    SetCaptionText(lblEditKeywordCatalog, "Interface/EditKeywordCatalog");
    SetFrameTitle(FrameIPTCLegacy, "Interface/IPTCLegacyPanel");
    SetCaptionText(chkIPTCLegacy, "Interface/IPTCLegacy");
    SetCaptionText(chkIPTCCustomizedFields, "Interface/IPTCCustomFields");
    SetCaptionText(lblIPTCCustomizedFieldNames, "Interface/IPTCCustomFieldNames");
    SetCaptionText(chkDisplayTooltipsFields, "Interface/DisplayTooltipsFields");
    SetCaptionText(chkKeepCreationDate, "Interface/KeepOriginalDateTime");
    SetCaptionText(chkSaveOriginalFile, "Interface/SaveInFolder");
    SetCaptionText(lblSelectFolder, "Interface/SelectLabel");
    SetCaptionText(lblUnknownFolder, "Interface/UnknownFolder");
    SetCaptionText(optPreviousVersions.button(0), "Interface/NotOverwriteFiles");
    SetCaptionText(optPreviousVersions.button(1), "Interface/OverwriteFiles");
    SetCaptionText(lblDefineTemplates, "Interface/DefineTemplates");
    SetCaptionText(cmdCancel, "Interface/Cancel");

    // Links whose windows are not part of this build stay disabled.
    lblDefineTemplates->setEnabled(bool(EditorHooks().defineTemplates));

    // 2. The boxes in load order, each followed by its interlock.
    using F = frmEditIPTCOptions;
    // The order matters: each parent box loads before the boxes it controls. For example, with
    // ShowIPTCCorePanels false, chkIPTCCore_Click disables the three vocabulary boxes. They then
    // load unchecked even if UseIPTCControlledVocabularies is true.
    loadBox(chkIPTC, ShowIPTCPanels, nullptr);
    loadBox(chkIPTCCore, ShowIPTCCorePanels, &F::chkIPTCCore_Click);
    loadBox(chkIPTCControlledVocabularies, UseIPTCControlledVocabularies, &F::chkIPTCControlledVocabularies_Click);
    loadBox(chkAddSubjectTermsInKeywords, AddSubjectTermsInKeywords, nullptr);
    loadBox(chkPrismControlledVocabularies, UsePrismControlledVocabularies, nullptr);
    loadBox(chkUseTGM, UseTGM, nullptr);
    loadBox(chkUseKeywordCatalog, UseKeywordCatalog, &F::chkUseKeywordCatalog_Click);
    loadBox(chkDISC, ShowDISCPanel, nullptr);
    loadBox(chkXMPCustomizedFields, ShowXMPCustomizedPanels, &F::chkXMPCustomizedFields_Click);
    loadBox(chkAdvanced, ShowAdvancedPanel, nullptr);
    // Legacy comes before its custom-fields box. With legacy off, that box is disabled and loads
    // unchecked, and its interlock then leaves the names link disabled.
    loadBox(chkIPTCLegacy, ShowIPTCLegacyPanels, &F::chkIPTCLegacy_Click);
    loadBox(chkIPTCCustomizedFields, ShowIPTCCustomizedPanel, &F::chkIPTCCustomizedFields_Click);
    loadBox(chkDisplayTooltipsFields, DisplayTooltipsFields, nullptr);
    loadBox(chkKeepCreationDate, KeepCreationDate, nullptr);

    // 3. The backup group.
    loadBox(chkSaveOriginalFile, SaveOriginalFile, &F::chkSaveOriginalFile_Click);
    // SaveFirstVersion true selects button 0, "do not overwrite".
    optPreviousVersions.setValue(SaveFirstVersion ? 0 : 1);
    lblSaveFolder->setText(SaveFolder);

    // 4. A backup folder that is not there is marked, while copies are asked for.
    const bool missing = SaveFolder.isEmpty() || !QFileInfo::exists(SaveFolder);
    lblUnknownFolder->setVisible(missing && SaveOriginalFile);
    if (missing && SaveOriginalFile)
        Beep();

    // 5.-6.
    UpdateUsedTemplate();
    // Keeps the dialog above other windows, as the StayOnTop setting asks.
    if (StayOnTop)
        SetTopmost(true, this);
}

void frmEditIPTCOptions::UpdateUsedTemplate()
{
    // With no result the label is left as it was, which is empty the first time. With found false
    // it shows the "no template" text in normal weight. Otherwise it shows a bold caption, with
    // the template's name on a second line after "\r\n".
    const std::optional<TemplateInUse> used = ReadTemplateInUse(ProgramPaths::templatesDbPath());
    if (!used)
        return;
    QFont font = lblTemplate->font();
    if (!used->found) {
        font.setBold(false);
        lblTemplate->setText(Txt(QStringLiteral("Interface/NoTemplateUsed")));
    } else {
        font.setBold(true);
        lblTemplate->setText(Txt(QStringLiteral("Interface/TemplateUsed")) + QStringLiteral("\r\n") + used->name);
    }
    lblTemplate->setFont(font);
}

void frmEditIPTCOptions::chkIPTCCore_Click()
{
    // Turning Core off disables and clears all three dependents. Clearing
    // chkIPTCControlledVocabularies fires its own handler through toggled, which also disables the
    // subject-terms box. Turning Core on only enables the three; none is checked again.
    const bool on = chkIPTCCore->isChecked();
    for (QCheckBox* box : {chkIPTCControlledVocabularies, chkAddSubjectTermsInKeywords, chkPrismControlledVocabularies}) {
        box->setEnabled(on);
        if (!on)
            box->setChecked(false);
    }
}

void frmEditIPTCOptions::chkIPTCControlledVocabularies_Click()
{
    const bool on = chkIPTCControlledVocabularies->isChecked();
    chkAddSubjectTermsInKeywords->setEnabled(on);
    if (!on)
        chkAddSubjectTermsInKeywords->setChecked(false);
}

void frmEditIPTCOptions::chkIPTCLegacy_Click()
{
    // Unchecking the custom-fields box fires its handler, which disables the link. The link is
    // also disabled directly, because toggled does not fire when the box was already unchecked.
    const bool on = chkIPTCLegacy->isChecked();
    chkIPTCCustomizedFields->setEnabled(on);
    if (!on) {
        chkIPTCCustomizedFields->setChecked(false);
        lblIPTCCustomizedFieldNames->setEnabled(false);
    }
}

void frmEditIPTCOptions::chkIPTCCustomizedFields_Click()
{
    lblIPTCCustomizedFieldNames->setEnabled(chkIPTCCustomizedFields->isChecked());
}

void frmEditIPTCOptions::chkXMPCustomizedFields_Click()
{
    lblXMPCustomizedFieldNames->setEnabled(chkXMPCustomizedFields->isChecked());
}

void frmEditIPTCOptions::chkUseKeywordCatalog_Click()
{
    lblEditKeywordCatalog->setEnabled(chkUseKeywordCatalog->isChecked());
}

void frmEditIPTCOptions::chkSaveOriginalFile_Click()
{
    const bool on = chkSaveOriginalFile->isChecked();
    // The list's type is written out because the pointers differ in type (link, label, radio
    // button). A plain braced list in a range-for cannot deduce one element type from them. The
    // missing-folder label is not part of this group.
    for (QWidget* w : std::initializer_list<QWidget*>{lblSelectFolder, lblSaveFolder, optPreviousVersions.button(0),
                                                      optPreviousVersions.button(1)})
        w->setEnabled(on);
}

void frmEditIPTCOptions::lblDefineTemplates_Click()
{
    // Without the hook the link was disabled in Form_Load, so this return covers only a direct
    // call. Once the hook returns, the template label is read again.
    if (!EditorHooks().defineTemplates)
        return;
    EditorHooks().defineTemplates(this);
    UpdateUsedTemplate();
}

void frmEditIPTCOptions::lblEditKeywordCatalog_Click()
{
    // Both catalog flags are set before the catalog window opens.
    KCEditMode = true;
    KCSearchMode = false;
    frmKeywordCatalog::OpenFromEditorOptions(this);
}

void frmEditIPTCOptions::lblIPTCCustomizedFieldNames_Click()
{
    frmIPTCCustomizedFieldNames::Show(this);
}

void frmEditIPTCOptions::lblSelectFolder_Click()
{
    // The chosen folder has to end up in lblSaveFolder's text, because cmdOK_Click takes
    // SaveFolder from that label.
    frmFolder::Show(lblSaveFolder);
}

void frmEditIPTCOptions::lblXMPCustomizedFieldNames_Click()
{
    frmXMPCustomized::Show(this);
}

void frmEditIPTCOptions::cmdOK_Click()
{
    // Each key is written as soon as its variable is set, in the order of the section.
    const auto put = [](bool& variable, const QCheckBox* box) {
        variable = box->isChecked();
        SaveSetting(variable);
    };
    put(ShowIPTCPanels, chkIPTC);
    put(ShowIPTCCorePanels, chkIPTCCore);
    put(UseIPTCControlledVocabularies, chkIPTCControlledVocabularies);
    put(AddSubjectTermsInKeywords, chkAddSubjectTermsInKeywords);
    put(UsePrismControlledVocabularies, chkPrismControlledVocabularies);
    put(UseTGM, chkUseTGM);
    put(UseKeywordCatalog, chkUseKeywordCatalog);
    put(ShowDISCPanel, chkDISC);
    put(ShowXMPCustomizedPanels, chkXMPCustomizedFields);
    // The hook runs after the first nine variables are set and before the rest. It therefore sees
    // the new panel and vocabulary values, but the old values of ShowAdvancedPanel and everything
    // after it.
    if (EditorHooks().applyEditorOptionCommands)
        EditorHooks().applyEditorOptionCommands();
    put(ShowAdvancedPanel, chkAdvanced);
    put(ShowIPTCLegacyPanels, chkIPTCLegacy);
    put(ShowIPTCCustomizedPanel, chkIPTCCustomizedFields);
    put(DisplayTooltipsFields, chkDisplayTooltipsFields);
    put(KeepCreationDate, chkKeepCreationDate);
    put(SaveOriginalFile, chkSaveOriginalFile);
    // Button 0 gives true, as in Form_Load.
    SaveFirstVersion = optPreviousVersions.value() == 0;
    SaveSetting(SaveFirstVersion);
    SaveFolder = lblSaveFolder->text();
    SaveSetting(SaveFolder);
    // Runs only after all the vocabulary variables hold their new values.
    LoadControlledVocabularies();
    close();
}

void frmEditIPTCOptions::cmdCancel_Click() { close(); }

void frmEditIPTCOptions::keyPressEvent(QKeyEvent* event)
{
    // Escape, and Enter where no other button takes it, cancel: nothing is written.
    if (event->key() == Qt::Key_Escape) {
        // Escape is caught here instead of going to QDialog's handler, so it closes through
        // cmdCancel_Click and close(), the same path as the Cancel button.
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
