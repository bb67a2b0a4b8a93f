// The main window in the chosen language: as the language loader reads each key under
// Interface, the captions that show that key's text are set (a key without text leaves them as
// they are), and after the file the hidden lists of searchable fields and sort choices are
// filled again in the fixed order that every search setting counts on.
#include "mainwindow/frmMarbotane.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "localisation/ControlledVocabularies.h"
#include "localisation/LanguageFile.h"
#include "widgets/ClickLabel.h"
#include "widgets/TwipsLayout.h"
#include "widgets/WindowKit.h"

namespace {

// Chooses how a row's key text reaches its control. Every value except TwinCaption leaves the
// control unchanged when the key's text is empty, so a language file missing a key keeps the
// caption from the previous language.
enum class Put {
    Text,          // the key's text
    TextAndColon,  // the key's text followed by ":"
    TwinCaption,   // the caption its menu-bar twin shows now, whatever the key's text
    FrameIfTitled, // the text, only while the frame's own caption is not empty
    Tooltip,       // the key's text as the tooltip
};

// Pairs one key under Interface with one control. The same key may appear in several rows, one for
// each control it captions.
struct CaptionRow {
    const char* key;
    QObject* control;
    Put put;
    // Read only by TwinCaption rows, through ControlCaption, so it must be set there; the other
    // rows leave it null.
    QObject* twin = nullptr;
};

// The labels of the searchable fields in the index order of the catalogue's field names.
constexpr const char* FieldLabelKeys[] = {
    "IPTCObjectName", "IPTCEditStatus", "IPTCUrgency", "IPTCCategory", "IPTCSupplementalCategory",
    "IPTCFixtureIdentifier", "IPTCKeywords", "IPTCReleaseDate", "IPTCReleaseTime", "IPTCSpecialInstructions",
    "IPTCReferenceService", "IPTCReferenceDate", "IPTCReferenceNumber", "IPTCDateCreated", "IPTCTimeCreated",
    "IPTCOriginatingProgram", "IPTCProgramVersion", "IPTCObjectCycle", "IPTCByline", "IPTCBylineTitle", "IPTCCity",
    "IPTCProvinceState", "IPTCCountryCode", "IPTCCountryName", "IPTCTransmissionReference", "IPTCHeadline",
    "IPTCCredit", "IPTCContact", "IPTCSource", "IPTCCopyrightNotice", "IPTCCaption", "IPTCLocalCaption",
    "IPTCCaptionWriter", "IPTCImageType", "IPTCCustomized", "CopyrightStatus", "CopyrightURL",
    "IPTCCoreRightsUsageTerms", "IPTCCoreContactAddress", "IPTCCoreContactCity", "IPTCCoreContactStateProvince",
    "IPTCCorePostalCode", "IPTCCoreContactCountry", "IPTCCorePhone", "IPTCCoreEMail", "IPTCCoreWebsite",
    "IPTCCoreSubjectCode", "IPTCCoreIntellectualGenre", "IPTCCoreScene", "IPTCCoreLocation",
    "IPTCCoreISOCountryCode", "CustomizedPanel"};
// The index order of these labels is what the field list and the sort list expose, so adding or
// removing a key without updating this count stops the build instead of shifting every stored
// field index.
static_assert(std::size(FieldLabelKeys) == 52);

// These six labels come first in lstSortedBy, so field labels start at index 6 there. For example,
// FieldLabelKeys[0] is item 0 of lstFields but item 6 of lstSortedBy.
constexpr const char* SortChoiceKeys[]
    = { "NotSorted", "FileSize", "ImageWidth", "ImageHeight", "FileName", "FolderName" };

// Picks the caption setter by the control's runtime type through qobject_cast. A control of any
// other type, or a null one, is left unchanged without notice.
void SetCaption(QObject* control, const QString& caption)
{
    if (auto* action = qobject_cast<QAction*>(control)) {
        action->setText(caption); // the shortcut is the item's own, not part of its caption
    } else if (auto* menu = qobject_cast<QMenu*>(control)) {
        menu->setTitle(caption);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(caption);
        // Labels, check boxes and radio buttons go through FitLabelToCaption after their text
        // changes; push buttons and the other cases do not.
        FitLabelToCaption(label);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(caption);
        // QCheckBox and QRadioButton are both QAbstractButton, so they are told apart inside this
        // branch.
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
            FitLabelToCaption(button);
    } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        frame->setTitle(caption);
    }
}

} // namespace

// The rows in the loader's order; one key may caption two controls.
static QList<CaptionRow> CaptionRows(frmMarbotane* w)
{
    // Built anew on every call from the window's current control pointers; ApplyLanguageCaption
    // walks it in this order, which is why each TwinCaption row sits after the row that sets its
    // twin.
    return {
        {"File", w->mnuFile, Put::Text},
        {"Exit", w->mnuFileExit, Put::Text},
        {"Language", w->mnuLanguages, Put::Text},
        {"SQLQuery", w->mnuSQLQuery, Put::Text},
        {"Help", w->mnuHelpHelp, Put::Text},
        {"Help", w->mnuHelp, Put::Text},
        {"About", w->mnuAbout, Put::Text},
        {"Total", w->lbllblCount, Put::TextAndColon},
        {"Results", w->lbllblFound, Put::TextAndColon},
        {"Configuration", w->mnuConfiguration, Put::Text},
        {"Search", w->cmdSearch, Put::Text},
        {"CopyClipboardText", w->mnuCopyClipboardText, Put::Text},
        {"Rotate", w->mnuPopupRotate, Put::Text},
        {"CopyClipboardImage", w->mnuCopyClipboardImage, Put::Text},
        {"CopyClipboardImage", w->mnuCopyClipboardImageBis, Put::Text},
        {"CopyClipboardThumbnail", w->mnuCopyClipboardThumbnail, Put::Text},
        {"CopyClipboardThumbnail", w->mnuCopyClipboardThumbnailBis, Put::Text},
        {"SearchOptions", w->mnuSearchOptions, Put::Text},
        {"SearchOptions", w->lblSearchOptions, Put::Text},
        {"MainHelp1", w->lblHelp[0], Put::Text},
        {"MainHelp2", w->lblHelp[1], Put::Text},
        {"DoubleClickEdit", w->mnuDoubleClickEdit, Put::Text},
        {"DoubleClickOpen", w->mnuDoubleClickOpen, Put::Text},
        {"RemovePreviousSearches", w->cmdErase, Put::Tooltip},
        {"WholeWord", w->chkWholeWord, Put::Text},
        {"BrowseResults", w->lblHelp[2], Put::Text},
        {"Remove", w->mnuDelete, Put::Text},
        {"IPTCOptions", w->mnuEditIPTCOptions, Put::Text},
        {"XMPCustomFieldNames", w->mnuXMPCustomizedFieldNames, Put::Text},
        {"NotSelected", w->lblCheckMark[0], Put::Text},
        {"Selected", w->lblCheckMark[1], Put::Text},
        {"CurrentSelection", w->mnuDisplaySelected, Put::Text},
        {"LexicographicAnalysis", w->mnuStatistics, Put::Text},
        {"LexicographicAnalysis", w->cmdStatistics, Put::Text},
        {"Tools", w->mnuTools, Put::Text},
        {"RemoveSelectionMarks", w->mnuRemoveSelection, Put::Text},
        {"EmptyWordsList", w->mnuEmptyWordsList, Put::Text},
        {"CopyToAnotherFolder", w->mnuCopyImages, Put::Text},
        {"EditMetadata", w->mnuPopupEditIPTC, Put::Text},
        {"OpenImage", w->mnuPopupOpenImage, Put::Text},
        {"Templates", w->mnuTemplates, Put::Text},
        {"DefineTemplates", w->mnuDefineTemplates, Put::Text},
        {"Selections", w->mnuSelectedImages, Put::Text},
        {"ApplyTemplate", w->mnuApplyTemplate, Put::Text},
        {"ApplyTemplateSelection", w->mnuApplyTemplateSelection, Put::Text},
        {"Rename", w->mnuRename, Put::Text},
        {"Properties", w->mnuProperties, Put::Text},
        {"ExportXML", w->mnuExportxML, Put::Text},
        {"SelectSearchResult", w->mnuSelectResult, Put::Text},
        {"SelectSearchResult", w->mnuPopupSelectAll, Put::TwinCaption, w->mnuSelectResult},
        {"UnselectSearchResult", w->mnuUnselectResult, Put::Text},
        {"UnselectSearchResult", w->mnuPopupUnselectAll, Put::TwinCaption, w->mnuUnselectResult},
        {"DefineDatabase", w->mnuBase, Put::Text},
        {"DefineDatabase", w->lblDatabase, Put::Text},
        {"ClickCheckbox", w->FrameCheckMark, Put::FrameIfTitled},
        {"SearchDuplicates", w->mnuSearchDuplicates, Put::Text},
        {"SearchDuplicatesSameName", w->mnuSearchDuplicatesSame[0], Put::Text},
        {"SearchDuplicatesSameSize", w->mnuSearchDuplicatesSame[1], Put::Text},
        {"SearchDuplicatesSameIPTC", w->mnuSearchDuplicatesSame[2], Put::Text},
        {"Translation", w->chkTranslation, Put::Text},
        {"SearchWithoutAccents", w->chkSearchWithoutAccents, Put::Text},
        {"SaveDisplaySelections", w->mnuSelections, Put::Text},
        {"SaveDisplaySelections", w->mnuPopupSelections, Put::TwinCaption, w->mnuSelections},
        {"ExactExpression", w->optOperator[0], Put::Text},
        {"AndLabel", w->optOperator[1], Put::Text},
        {"OrLabel", w->optOperator[2], Put::Text},
        {"UseKeywordCatalog", w->mnuUseKeywordCatalog, Put::Text},
        {"SearchUsingKeywordCatalog", w->lblUseKeywordCatalog, Put::Text},
        {"EditKeywordCatalog", w->mnuEditKeywordCatalog, Put::Text},
        {"SelectAndAddKeywords", w->mnuPopupSelectAndKeywords[0], Put::Text},
        {"SelectAndRemoveKeywords", w->mnuPopupSelectAndKeywords[1], Put::Text},
        {"SelectAndAddCaption", w->mnuPopupSelectAndAddCaption, Put::Text},
        {"SelectAndApplyTemplate", w->mnuPopupSelectAndApplyTemplate, Put::Text},
        {"Searching", w->lblSearching, Put::Text},
        {"DisplayOptions", w->mnuDisplayOptions, Put::Text},
        {"Slideshow", w->mnuSlideshow, Put::Text},
        {"Email", w->mnuPopupSendMail, Put::Text},
        {"OpenWithExternalApplication", w->mnuPopupOpenExternalApplication, Put::Text},
    };
}

// Runs once for each key the loader reads. For example, "Interface/Search" becomes name "Search",
// which sets cmdSearch's text; keys under any other section return at once.
void frmMarbotane::ApplyLanguageCaption(const QString& key)
{
    static const QString prefix = QStringLiteral("Interface/");
    if (!key.startsWith(prefix))
        return;
    const QString name = key.mid(prefix.size());
    // Most texts of the language file caption other windows: pass them by without building
    // the rows, once for each of the hundreds of texts read.
    static const QSet<QString> keys = [this] {
        QSet<QString> all;
        for (const CaptionRow& row : CaptionRows(this))
            all.insert(QLatin1String(row.key));
        return all;
    }();
    // The set keeps only key strings and is built from the rows on the first call, so later calls
    // skip non-main-window keys with one lookup.
    if (!keys.contains(name))
        return;
    // Read once and shared by every row with this key, for example both "Help" rows.
    const QString text = Txt(key);
    // Rows are visited in list order, so when "SelectSearchResult" arrives, mnuSelectResult gets
    // the new text before mnuPopupSelectAll copies it.
    for (const CaptionRow& row : CaptionRows(this)) {
        if (name != QLatin1String(row.key))
            continue;
        switch (row.put) {
        case Put::Text:
            if (!text.isEmpty())
                SetCaption(row.control, text);
            break;
        case Put::TextAndColon:
            if (!text.isEmpty())
                SetCaption(row.control, text + QLatin1Char(':'));
            break;
        case Put::TwinCaption:
            // Ignores the key's text: the twin's current caption is copied even when the text was
            // empty, and then the twin still shows the previous language.
            SetCaption(row.control, ControlCaption(row.twin));
            break;
        case Put::FrameIfTitled:
            // A frame whose title is empty, such as FrameCheckMark when it is untitled, stays
            // untitled whatever the language says.
            if (!ControlCaption(row.control).isEmpty() && !text.isEmpty())
                SetCaption(row.control, text);
            break;
        case Put::Tooltip:
            // Assumes the control is a QWidget; the only Tooltip row uses cmdErase.
            if (!text.isEmpty())
                static_cast<QWidget*>(row.control)->setToolTip(text);
            break;
        }
    }
}

// Clearing both combo boxes discards their selection, which is set again at the end. Each label
// goes through Txt, so a key with no text adds whatever Txt returns for it.
void frmMarbotane::RefillFieldLists()
{
    auto label = [](const char* key) { return Txt(QStringLiteral("Interface/") + QLatin1String(key)); };
    lstSortedBy->clear();
    for (const char* key : SortChoiceKeys)
        lstSortedBy->addItem(label(key));
    lstFields->clear();
    for (const char* key : FieldLabelKeys) {
        const QString text = label(key);
        lstFields->addItem(text);
        // Every field label goes into both lists, so lstSortedBy ends with 6 + 52 = 58 items and
        // lstFields with 52.
        lstSortedBy->addItem(text);
    }
    // An IndexIPTCField outside 0..51, for example -1 or 52, leaves lstFields with no selection
    // instead of an out-of-range index.
    lstFields->setCurrentIndex(IndexIPTCField >= 0 && IndexIPTCField < lstFields->count() ? IndexIPTCField : -1);
    // The sort choice always goes back to index 0, the "NotSorted" entry.
    lstSortedBy->setCurrentIndex(0);
}

// The hooks look the window up through instance() each time they fire, so a load that runs while
// no window exists does nothing instead of using a stale pointer.
void frmMarbotane::InstallLanguageHooks()
{
    LanguageLoadHooks hooks;
    hooks.textRead = [](const QString& key) {
        if (frmMarbotane* window = frmMarbotane::instance())
            window->ApplyLanguageCaption(key);
    };
    hooks.refillFieldLists = [] {
        if (frmMarbotane* window = frmMarbotane::instance())
            window->RefillFieldLists();
    };
    // Passed on as it is, with no link to this window.
    hooks.loadVocabularies = RequestControlledVocabularies;
    SetLanguageLoadHooks(std::move(hooks));
}
