// The metadata editor: one image (image mode) or one template (template mode) shown field by
// field on seventeen panels that a tree picks. The window is split by concern:
// frmEditIPTC.cpp builds the controls from the control tables, frmEditIPTCLoad.cpp runs the
// load step and the window's own events, frmEditIPTCPanels.cpp the panel tree,
// frmEditIPTCXmpView.cpp the packet view of the Advanced panel, and frmEditIPTCSave.cpp the
// save and the .xmp file.
//
// It is a top-level window with its opener as transient parent, never a Qt child of it: the
// load step disables the opener, which would disable its children too.
#pragma once

#include <QMap>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "editor/EditorHost.h"
#include "formats/IimWriter.h"
#include "formats/JpegRewrite.h"
#include "platform/FileStamp.h"
#include "widgets/WindowKit.h"

class ClickLabel;
class QCalendarWidget;
class QDate;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QAction;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class SpellSession;
class TextBox;
class cTooltip;
struct SqlResult;

class frmEditIPTC : public QWidget {
    Q_OBJECT
public:
    // Builds the window and its controls, as designed; nothing is loaded yet.
    explicit frmEditIPTC(QWidget* owner = nullptr);
    ~frmEditIPTC() override;

    // The open editor, or nullptr.
    static frmEditIPTC* instance();
    // Opens the editor as its openers do: the window is built, its whole load step runs, then
    // it is shown modeless beside its owner. TemplateEditMode and the Edited* or
    // TemplateEditName values must be set before.
    static frmEditIPTC* Open(QWidget* owner);

    // ---- every control, by its name; indexed ones in ControlArrays ----
    QTreeWidget* treePanels = nullptr;
    ControlArray<QGroupBox> FrameIPTC;          // 0..16
    ControlArray<TextBox> txtIPTC;              // 0..77, 101..130
    ControlArray<ClickLabel> lblTxtIPTC;
    ControlArray<QToolButton> cmdSpellChecker;
    ControlArray<QToolButton> cmdPopupList;     // and 166 for the keyword list
    // Description
    ClickLabel* lblTxtCopyrightStatus = nullptr;
    QComboBox* lstCopyrightStatus = nullptr;
    ControlArray<ClickLabel> lblCopyright;      // 0..2
    ControlArray<ClickLabel> lblLink;           // 0..2
    // Keywords
    QListWidget* lstKeywords = nullptr;
    QListWidget* lstKeywordsSorted = nullptr;
    QListWidget* lstAddSubjectTermsInKeywords = nullptr;
    QTextEdit* rtfAddSubjectTermsInKeywords = nullptr;
    QTextEdit* rtfKeyword = nullptr;
    ClickLabel* lblKeyword = nullptr;
    QLabel* lblKeywordSeparator = nullptr;
    QPushButton* cmdAddKeyword = nullptr;
    QPushButton* cmdReplaceKeyword = nullptr;
    QPushButton* cmdRemoveKeyword = nullptr;
    QPushButton* cmdSortKeywords = nullptr;
    QToolButton* cmdSpellCheckerKeywordsList = nullptr;
    // Categories
    QListWidget* lstSupplementalCategories = nullptr;
    QTextEdit* rtfSupplementalCategory = nullptr;
    QPushButton* cmdAddSupplementalCategory = nullptr;
    QPushButton* cmdReplaceSupplementalCategory = nullptr;
    QPushButton* cmdRemoveSupplementalCategory = nullptr;
    QPushButton* cmdRemoveAllSupplementalCategory = nullptr;
    // Origin, Technical
    QComboBox* lstUrgency = nullptr;
    QComboBox* lstObjectCycle = nullptr;
    ControlArray<QCalendarWidget> MonthView1;   // 0..3
    ControlArray<QToolButton> cmdDate;          // 0..3
    ControlArray<ClickLabel> lblNow;            // 0..3
    // Custom IIM datasets
    ControlArray<ClickLabel> lblCustomized;     // 0..15
    ControlArray<TextBox> txtIndexCustomized;
    ControlArray<TextBox> txtCustomized;
    ControlArray<QToolButton> cmdSpellCheckerCustomized;
    // IPTC Core
    QTextEdit* rtfSubjectCodes = nullptr;
    QTextEdit* rtfGenres = nullptr;
    QTextEdit* rtfScenes = nullptr;
    ControlArray<ClickLabel> lblCodes;          // 0..5
    ControlArray<ClickLabel> lblTGM;            // 0..2
    ControlArray<ClickLabel> lblUseKeywordCatalog; // 0..1
    // Advanced, History
    QTextEdit* rtfXMP = nullptr;
    ClickLabel* lblSaveXMP = nullptr;
    QTextEdit* rtfHistory = nullptr;
    // Help page
    ControlArray<QLabel> lblHelp;               // 0..5
    ControlArray<TextBox> txtHelp;
    ControlArray<ClickLabel> lblLinkMore;
    ClickLabel* lblLinkNewsCodes = nullptr;
    ClickLabel* lblXMPCustomizedFieldNames = nullptr;
    // Beside the panels
    QGroupBox* FrameMetadata = nullptr;
    OptionGroup optMetadata;                    // 0 IIM, 1 XMP
    QLabel* ImageIPTC = nullptr;
    QLabel* ImageXMP = nullptr;
    QLabel* lblMetadataSynchronized = nullptr;
    ClickLabel* ImageThumbSmall = nullptr;
    QLabel* lblOpen = nullptr;
    QTextEdit* rtfTemplateVariables = nullptr;
    QGroupBox* FrameTools = nullptr;
    ClickLabel* lblAccents = nullptr;
    ClickLabel* lblControlFieldsLength = nullptr;
    ClickLabel* lblSpellCheckerAll = nullptr;
    QToolButton* cmdSpellCheckerAll = nullptr;
    QCheckBox* chkReadOnlyMetadata = nullptr;
    QLabel* lblMultipleValues = nullptr;
    QLabel* lblClickOnLabel = nullptr;
    QLabel* lblModified = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QWidget* CommonDialog1 = nullptr;           // the file dialogs go through UiServices
    QLabel* picSpellCheckerEnabled = nullptr;
    QLabel* picSpellCheckerDisabled = nullptr;
    QMenu* PopupMenuEdit = nullptr;
    QAction* PopupMenuEditList = nullptr;
    QMenu* PopupMenuField = nullptr;
    QAction* PopupMenuFieldLowercase = nullptr;
    QAction* PopupMenuFieldUppercase = nullptr;

    // Every control in design order, with its name and index (-1 for a single one): what the
    // test tools walk.
    struct Control {
        QString name;
        int index;
        QObject* object;
    };
    const QList<Control>& Controls() const { return controls_; }

    // ---- window state ----
    bool FormLoading = false;
    // The last press on a value-list button was one of the right button.
    bool FlagRightButton = false;
    bool AccentsToWindows = true;
    // Legacy IIM length of each field (0: no limit), filled by the load step.
    std::array<qint16, 201> FieldMaxLength{};
    // The tips of the field labels, made by the load step when field tooltips are on; they go
    // with the window, and the main window's own tooltip object is never touched.
    std::unique_ptr<cTooltip> LabelTooltips;

    // ---- the window's own events ----
    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(int KeyCode, int Shift);
    void Form_QueryUnload() {}
    void Form_Unload();
    void cmdCancel_Click();
    // Save: the file and its catalogue row, or the template's row; the window closes once
    // something is stored and stays open with the edits when nothing could be.
    void cmdOK_Click();
    // Saves the packet of the Advanced panel as an .xmp file the user chooses.
    void lblSaveXMP_Click();
    void txtIPTC_Change(int Index);
    // Entering a field hides the value-list window; leaving it remembers its value, rebuilds
    // the keyword list from field 6 and checks the dates and the release time.
    void txtIPTC_GotFocus(int Index);
    void txtIPTC_LostFocus(int Index);
    // The calendars: their buttons show or hide them, a day clicked goes into the date field,
    // and "Now" puts today (and on Origin the time) into it.
    void cmdDate_Click(int Index);
    void MonthView1_DateClick(int Index, const QDate& DateClicked);
    void lblNow_Click(int Index);
    // The check of a date field (7, 11, 13) or of the release time (8) as it is left: an
    // unreadable text is reported in red with a beep and kept; a readable or empty one clears
    // the report and makes Save usable again unless the window withheld it.
    void CheckDateField(int Index);
    // The custom rows (frmEditIPTCCustomFields.cpp): a number's change names the row from the
    // label definitions, leaving it checks the number (reported only), and the row label clears
    // or restores the row through the Tags.
    void txtIndexCustomized_Change(int Index);
    void txtIndexCustomized_LostFocus(int Index);
    void txtCustomized_Change(int Index);
    void lblCustomized_Click(int Index);

    // ---- text tools (frmEditIPTCTextTools.cpp) ----
    // Converts the accents of fields 0 to 34 and of the keyword and category items between Mac
    // Roman and Windows, in the direction the link names, then turns the direction round.
    void lblAccents_Click();
    // Reports on the status line every IIM text longer than its legacy limit (FieldMaxLength).
    void lblControlFieldsLength_Click();
    // Puts the whole text of a field into lower or upper case: the keyword list follows field
    // 6, and on field 4 the category items change.
    enum class CaseChange { Lower, Upper };
    void ChangeCase(int Index, CaseChange mode);
    void treePanels_NodeClick(QTreeWidgetItem* Node);
    // The view switch: 0 shows the file's IIM values in the twin fields, 1 its XMP values.
    void optMetadata_Click(int Index);
    // The read-only box changed: greys or restores the fields and panels.
    void chkReadOnlyMetadata_Click();

    // ---- the keyword and category lists (frmEditIPTCLists.cpp) ----
    // Add splits the entry at "," and ";" and stops at the first piece already listed; each
    // added or replacing value is remembered in the list's value list (M6, M4).
    void cmdAddKeyword_Click();
    void cmdReplaceKeyword_Click();
    void cmdRemoveKeyword_Click();
    void cmdSortKeywords_Click();
    void lstKeywords_Click();
    void lstKeywords_KeyDown(int KeyCode);
    void rtfKeyword_KeyDown(int KeyCode);
    void lblKeyword_MouseDown(int Button);
    void lblKeyword_DblClick();
    void cmdAddSupplementalCategory_Click();
    void cmdReplaceSupplementalCategory_Click();
    void cmdRemoveSupplementalCategory_Click();
    void cmdRemoveAllSupplementalCategory_Click();
    void lstSupplementalCategories_Click();
    void lstSupplementalCategories_KeyDown(int KeyCode);
    void rtfSupplementalCategory_KeyDown(int KeyCode);
    // A list or entry box took the focus: the value list gives way.
    void ListControl_GotFocus();

    // ---- value lists and vocabulary pickers (frmEditIPTCPickers.cpp) ----
    // Button: 1 left, 2 right, as the mouse events number them.
    void cmdPopupList_MouseDown(int Index, int Button);
    void cmdPopupList_Click(int Index);
    void PopupMenuEditList_Click();
    void lblCodes_Click(int Index);
    void lblTGM_Click(int Index);
    void lblUseKeywordCatalog_Click(int Index);
    // The rich view of field 47, 51 or 52 got the focus: an unlocked one gives way to its box.
    void CodeView_GotFocus(int Field);

    // ---- field label actions (frmEditIPTCLabels.cpp) ----
    // Exchanges the field's text with its Tag (put-aside value, or "$clear" in a template).
    void lblTxtIPTC_DblClick(int Index);
    void lblTxtIPTC_MouseDown(int Index, int Button);
    void lblTxtCopyrightStatus_MouseDown(int Button);
    void lblCopyright_Click(int Index);
    // The case items act on the field named by the menu's Tag; an empty Tag changes nothing.
    void PopupMenuFieldLowercase_Click();
    void PopupMenuFieldUppercase_Click();

    // ---- spelling (frmEditIPTCSpelling.cpp): each click is one session of the spelling engine
    // in the program's language; the dialog asks about each unknown word ----
    // Field Index; for 4 the supplemental categories.
    void cmdSpellChecker_Click(int Index);
    void cmdSpellCheckerCustomized_Click(int Index);
    // Every keyword, then the keywords field is rebuilt from the list.
    void cmdSpellCheckerKeywordsList_Click();
    // All fields, panel by panel.
    void cmdSpellCheckerAll_Click();
    void lblSpellCheckerAll_Click() { cmdSpellCheckerAll_Click(); }
    // Checks the fields of SpellCheckFields, in order, with the session its caller started.
    void SpellChecker();
    QList<int> SpellCheckFields;

    // ---- links and small handlers (frmEditIPTCLinks.cpp) ----
    void ImageIPTC_DblClick();
    void ImageXMP_DblClick();
    // 0 the copyright URL (49) and 1 the web site (44), opened only when they are web
    // addresses (else a beep); 2 a new mail to the address of field 43 about the image.
    void lblLink_Click(int Index);
    void lblLinkMore_Click(int Index);
    void lblLinkNewsCodes_Click();
    // A click on a panel's background hides the value-list window.
    void FrameIPTC_Click(int Index);
    // Asks to leave the editor; on Yes it closes unsaved and the XMP panels dialog opens.
    void lblXMPCustomizedFieldNames_Click();

    // ---- public operations ----
    // Shows XmpPacket of the value set as indented text in rtfXMP: markup grey, content blue.
    void BuildTreeXMP();
    // The editor's save into sFileOUT, or with FlagWrite false only the packet it would write
    // (left in the value set's XmpPacket).
    bool WriteIPTC(const QString& sFileIN, const QString& sFileOUT, bool FlagWrite);
    // Opens the edited image with its application.
    void OpenImageFile();
    // The keywords field from the keyword list (and the subject terms when they are added to
    // the keywords); the list's spelling button is usable only when the list has items.
    void UpdateKeywordsField();
    // What the save reads of the window.
    EditorFieldValues FieldValues() const;
    // The character set a save would write the IIM block in.
    IimCharset SaveCharset() const;
    // Notes the release time (8) and time created (14) as the fields show the file's values now,
    // beside the file's own texts for them: a time the user leaves alone is written back as the
    // file held it. The load calls it; so does whatever shows the file's values again.
    void RememberShownTimes();
    // Select the list item that matches the text of field 2 (urgency) or 17 (object cycle);
    // the fields themselves are left as they are.
    void PutUrgencyInList();
    void PutObjectCycleInList();
    // Rebuilds lstKeywords from field 6 (pieces split at "," and ";", trimmed, empty ones and
    // repeats skipped, subject terms left to their own list) and writes field 6 back from it.
    void PutKeywordsInList();
    // Rebuilds lstSupplementalCategories from field 4 (repeats kept); field 4 is not rewritten.
    void PutSupplementalCategoriesInList();
    // Rewrites the date created (field 13) from its stored form, yyyy-mm-dd when the file had
    // a packet, else yyyymmdd, into the user's short date form in fields 13, 50 and 65. A text
    // that is no such date leaves the three fields as they are.
    void FormatDateCreated();
    // Shows the codes of field 47, 51 or 52 with their names in its rich view (codes the
    // vocabulary lacks in red), locked when all were found; for 47 also the subject terms.
    void DisplayNewsCodes(int Index);
    // The catalogue stage of an image's load: the caption, then the image's row of Images in
    // fields 0 to 33 (a missing row fills nothing and says nothing).
    void LoadCatalogueRow();
    // The page a help-page link opens: lblLinkMore(0..5), then 6 for lblLinkNewsCodes.
    static QString HelpLinkAddress(int Index);
    // The tree node of a key ("Description", "IPTC"), or nullptr.
    QTreeWidgetItem* NodeByKey(const QString& key) const;
    static QString NodeKey(const QTreeWidgetItem* node);
    static QString NodeTag(const QTreeWidgetItem* node);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildControls();
    void BuildFields();
    void BindControls();
    void ConnectDateControls();
    void ConnectCustomRowsAndTextTools();
    void ConnectListControls();
    // Shows the field menu for a field (-1: both items greyed) while `label` stays disabled.
    void ShowFieldMenu(QWidget* label, int field);
    // The spelling button of the categories follows their list.
    void FollowCategoryList();
    // A spelling button made usable or not, with the picture that says which.
    void EnableSpellButton(QToolButton* button, bool usable);
    // Disables Save for the rest of the session: nothing this window shows may be written.
    void WithholdSave();
    void Register(const QString& name, int index, QObject* object);
    QWidget* Container(const char* name, int index) const;

    // Load step stages (frmEditIPTCLoad.cpp); the empty ones belong to the stages built later.
    void DisableOpeners();
    void PlaceFromSettings();
    void BuildPanelTree();
    void HideTgmLinks();
    void FillHelpPage();
    void OpenFirstPanel();
    void DisableMissingVocabularyLinks();
    void EmptyFields();
    void SetCaptionsAndOptionControls();
    void ApplyRoundedButtons();
    void SetTooltipsAndLengths();
    void SetFieldLabels();
    void FillChoiceLists();
    void FillTemplateVariables();
    void LoadTemplateStage();
    void ShowTemplateRow(const SqlResult& row);
    void ReadImageFile();
    void SetSpellingTooltip(int Index);
    void FormatDateCreatedFrom(bool xmpForm);
    void MarkModifiedFields();
    void ShowCustomDatasets();
    void ApplyFileView();
    void ShowFileValuesWithoutTwin();
    void ShowTwinValues(bool xmpView);
    bool CompareIimWithXmp();
    void FormatReleaseAndCreatedTimes(bool iimView);
    void CopySmallThumbnail();
    void EndLoad();
    QTreeWidgetItem* AddNode(const QString& parentKey, const QString& key, const QString& textKey, const QString& tag);
    void PrepareCustomPanels();

    bool SaveTemplateRow();
    // True when the image file is still the one the window read, or the user chose to write
    // over the file it has become; false leaves file and window as they are.
    bool ConfirmWriteOverChangedFile();
    bool SaveImageFileAndRow();
    // The thumbnail's tooltip from the row just written (nothing when the file could not be
    // read back: then from the values written).
    void RefreshThumbnailTooltips(const std::optional<QStringList>& row);

    // Spelling (frmEditIPTCSpelling.cpp).
    friend class EditorSpellRun;
    void ConnectSpellingControls();
    void ConnectLinks();
    // Checks one text box's or list item's text in the running session, highlighting the box
    // and its label meanwhile; false when the engine cannot check (reported on the status line).
    bool SpellCheckText(QString& text, QWidget* box, QWidget* label);
    bool SpellCheckBox(TextBox* box, QWidget* label);
    bool SpellCheckList(QListWidget* list, QWidget* box, QWidget* label);
    void SelectSpellingNode(const QString& key);
    // The session of the check running now: null between clicks, and while the engine of the
    // language cannot be used.
    std::unique_ptr<SpellSession> spellSession_;
    bool spellRunning_ = false;

    QWidget* owner_ = nullptr;
    // Field index -> (text shown, text the file holds) of the times noted by RememberShownTimes.
    QMap<int, std::pair<QString, QString>> shownTimes_;
    QList<Control> controls_;
    QList<QWidget*> containers_;
    bool unloaded_ = false;
    bool saveWithheld_ = false;
    // The image file as the window last knew it: read by the load, written by a save, or shown
    // in the question of a save. A save over a file whose bytes have changed since asks first
    // (another workstation may have written it).
    std::optional<FileReading> knownFile_;
    // Turns the focus events of the fields and of the custom rows' number boxes into their
    // handlers; gone before the fields are.
    QObject* focusWatcher_ = nullptr;
    // Turns the keys, presses and focus of the lists, entry boxes, list buttons and code views
    // into their handlers; gone before the controls are.
    QObject* listWatcher_ = nullptr;
};
