// The fixed texts of the editor and the controls that follow the editor options: the help page,
// the captions of buttons and links, the vocabulary links (shown by the options, disabled when
// their vocabulary did not load), the subject-term area, the spelling-all tool and the rounded
// buttons. All of it is set once per opening; a change of options shows at the next one.
#include "editor/frmEditIPTC.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>

#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "common/SpellChecking.h"
#include "localisation/ControlledVocabularies.h"
#include "platform/WindowServices.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"
#include "widgets/TwipsLayout.h"

namespace {

QString Text(const char* key) { return Txt(QStringLiteral("Interface/") + QLatin1String(key)); }

// Texts of the language file write a line break as the two characters "\n".
QString WithLineBreaks(const QString& text) { return QString(text).replace(QStringLiteral("\\n"), QStringLiteral("\r\n")); }

void SetForeColour(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

struct HelpSection {
    const char* heading;
    const char* secondHeading; // joined to the first by a blank
    const char* help;
};
constexpr HelpSection HelpSections[6] = {
    {"IPTCPanel", "", "IPTCPanelHelp"},
    {"IPTCCorePanel", "", "IPTCCorePanelHelp"},
    {"IDEAlliancePanel", "IDEAllianceDISCPanel", "IDEAlliancePanelHelp"},
    {"CustomizedPanel", "", "CustomizedPanelHelp"},
    {"AdvancedPanel", "", "AdvancedPanelHelp"},
    {"IPTCLegacyPanel", "", "IPTCLegacyPanelHelp"},
};

// The pages behind the help page's links: lblLinkMore(0..5), then lblLinkNewsCodes.
constexpr const char* LinkAddresses[7] = {
    "https://iptc.org/standards/photo-metadata/",
    "https://iptc.org/standards/photo-metadata/iptc-standard/",
    "https://www.idealliance.org/",
    "https://developer.adobe.com/xmp/",
    "https://developer.adobe.com/xmp/",
    "https://iptc.org/standards/iim/",
    "https://iptc.org/standards/newscodes/",
};

} // namespace

QString frmEditIPTC::HelpLinkAddress(int Index)
{
    return Index >= 0 && Index < 7 ? QString::fromLatin1(LinkAddresses[Index]) : QString();
}

void frmEditIPTC::HideTgmLinks()
{
    if (UseTGM)
        return;
    for (int i : lblTGM.indexes())
        lblTGM[i]->hide();
}

void frmEditIPTC::FillHelpPage()
{
    for (int j = 0; j < 6; ++j) {
        const HelpSection& s = HelpSections[j];
        QString heading = Text(s.heading);
        if (*s.secondHeading)
            heading += u' ' + Text(s.secondHeading);
        lblHelp[j]->setText(heading);
        SetForeColour(lblHelp[j], QColor(128, 128, 128));
        lblLinkMore[j]->setText(Text("LinkMoreInformation"));
        txtHelp[j]->setText(WithLineBreaks(Text(s.help)));
    }
    lblLinkNewsCodes->setText(Text("LinkNewsCodes"));
    lblXMPCustomizedFieldNames->setText(Text("XMPCustomFieldNames"));
}

void frmEditIPTC::DisableMissingVocabularyLinks()
{
    const std::pair<int, const XmlNode*> links[] = {
        {0, &SubjectCodeRoot}, {1, &SceneRoot}, {2, &GenreRoot}, {4, &CountryCodeRoot}};
    for (const auto& [index, root] : links)
        if (root->isNull())
            lblCodes[index]->setEnabled(false);
}

void frmEditIPTC::SetCaptionsAndOptionControls()
{
    // 1. Spelling of all fields.
    cmdSpellCheckerAll->setEnabled(SpellCheckerAvailable);
    lblSpellCheckerAll->setEnabled(SpellCheckerAvailable);
    // 2. Captions, with the subject-term area between the keyword and category buttons.
    optMetadata.button(0)->setText(Text("MetadataIPTC"));
    optMetadata.button(1)->setText(Text("MetadataXMP"));
    lblKeyword->setText(Text("Keyword"));
    lblKeywordSeparator->setText(Text("KeywordSeparator"));
    cmdAddKeyword->setText(Text("Add"));
    cmdReplaceKeyword->setText(Text("Replace"));
    cmdRemoveKeyword->setText(Text("Remove"));
    cmdSortKeywords->setText(Text("Sort"));
    lblTxtIPTC[77]->setText(Text("AddSubjectTermsInKeywords"));
    // 3. The subject terms added to the keywords; without them the keyword list takes their room.
    lblTxtIPTC[77]->setVisible(AddSubjectTermsInKeywords);
    lblCodes[3]->setVisible(AddSubjectTermsInKeywords);
    rtfAddSubjectTermsInKeywords->setVisible(AddSubjectTermsInKeywords);
    if (!AddSubjectTermsInKeywords) {
        const QRect list = TwipsGeometry(lstKeywords);
        const QRect panel = TwipsGeometry(FrameIPTC[1]);
        const int height = panel.height() - list.y() - 200;
        if (height > 0)
            SetTwipsPlace(lstKeywords, list.x(), list.y(), list.width(), height);
    }
    cmdAddSupplementalCategory->setText(Text("Add"));
    cmdReplaceSupplementalCategory->setText(Text("Replace"));
    cmdRemoveSupplementalCategory->setText(Text("Remove"));
    cmdRemoveAllSupplementalCategory->setText(Text("RemoveAll"));
    for (int i : lblNow.indexes())
        lblNow[i]->setText(Text("Now"));
    cmdCancel->setText(Text("Cancel"));
    cmdOK->setText(Text("Save"));
    lblOpen->setText(Text("DoubleClickToOpen"));
    FrameTools->setTitle(Text("Tools"));
    lblAccents->setText(Text("MacintoshAccents") + QStringLiteral(" -> ") + Text("WindowsAccents"));
    lblControlFieldsLength->setText(Text("ControlLengths"));
    lblSpellCheckerAll->setText(Text("SpellCheckingAll"));
    lblModified->setText(Text("ModifiedData"));
    lblCodes[0]->setText(Text("DisplayNewsCodes"));
    lblCodes[1]->setText(Text("DisplayNewsCodes"));
    lblCodes[2]->setText(Text("DisplayNewsCodes"));
    lblCodes[3]->setText(Text("IPTCCoreSubjectCode"));
    lblCodes[4]->setText(Text("IPTCCoreISOCountryCode"));
    lblCodes[5]->setText(Text("DisplayPrismCategories"));
    PopupMenuFieldLowercase->setText(Text("FieldLowercase"));
    PopupMenuFieldUppercase->setText(Text("FieldUppercase"));
    lblClickOnLabel->setText(Text("ClickOnLabel"));
    lblSaveXMP->setText(Text("SaveXMP"));
    lblMultipleValues->setText(QStringLiteral("* ") + Text("MultipleValues"));
    chkReadOnlyMetadata->setText(Text("ReadOnlyMetadata"));
    for (int i : lblUseKeywordCatalog.indexes())
        lblUseKeywordCatalog[i]->setText(Text("UseKeywordCatalog"));
    // 4. A new window always offers the Macintosh-to-Windows direction first.
    AccentsToWindows = true;
    // 5.
    for (int i : lblUseKeywordCatalog.indexes())
        lblUseKeywordCatalog[i]->setVisible(UseKeywordCatalog);
    // 6. The three code fields show as rich views of codes and descriptions, or as plain boxes.
    for (int i : {0, 1, 2})
        lblCodes[i]->setVisible(UseIPTCControlledVocabularies);
    for (QTextEdit* view : {rtfSubjectCodes, rtfGenres, rtfScenes})
        view->setVisible(UseIPTCControlledVocabularies);
    for (int i : {47, 51, 52})
        txtIPTC[i]->setVisible(!UseIPTCControlledVocabularies);
    // 7. PRISM categories serve the genre instead of the NewsCodes genres.
    if (UsePrismControlledVocabularies) {
        lblCodes[2]->hide();
        lblCodes[5]->show();
    } else {
        lblCodes[5]->hide();
        if (UseIPTCControlledVocabularies)
            lblCodes[2]->show();
    }
    // 8. Shown only when a catalogue value differs from the file.
    SetForeColour(lblModified, QColor(255, 0, 0));
    lblModified->hide();
}

void frmEditIPTC::ApplyRoundedButtons()
{
    for (QPushButton* b : {cmdOK, cmdCancel, cmdAddKeyword, cmdReplaceKeyword, cmdRemoveKeyword, cmdSortKeywords,
                           cmdAddSupplementalCategory, cmdReplaceSupplementalCategory, cmdRemoveSupplementalCategory,
                           cmdRemoveAllSupplementalCategory})
        ApplyRoundedWindow(b);
}
