// frmMarbotane, the main window: the search panel, the counters, the result grid of ten slots,
// the mark legend, the paging buttons, the metadata view, seven menus and two popup menus. Its
// load handler is the program's start-up; closing it saves its placement and search history
// and ends the program. Controls carry the names the rest of the program knows them by.
#pragma once

#include <QMainWindow>
#include <memory>
#include <span>

#include "widgets/NameBox.h"
#include "widgets/WindowKit.h"

class ClickLabel;
class DeferredTextSizing;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTextEdit;
class InstanceServer;
struct sqlite3;
enum class TranslationCheckBox;

class frmMarbotane : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMarbotane(QWidget* parent = nullptr);
    // The window as far as it can be built without fonts: the controls that lay their text out
    // as soon as they are made (the text views and the search box) are not made yet, and the
    // controls sized to their captions not measured. A start builds this while fontconfig still
    // reads its configuration, then sets the application's font and calls FinishWithFonts().
    struct FontsLater {};
    explicit frmMarbotane(FontsLater, QWidget* parent = nullptr);
    void FinishWithFonts();
    ~frmMarbotane() override;

    // The single instance of the main window while one exists (the other windows reach it here).
    static frmMarbotane* instance();
    // The pictures that building the window shows: a start decodes them ahead of it, while
    // fontconfig reads its configuration.
    static std::span<const char* const> PicturesOfTheBuild();

    // ---- handlers of the window ----
    void Form_Load();
    void Form_Activate();
    void Form_Deactivate();
    // Saves placement and search history, lets the other windows do their closing work and
    // ends the program.
    void Form_Unload();

    // ---- public operations ----
    // Counts the marked images of the catalogue that the caller holds open and shows the count
    // in the Selection menu and the mark legend (a failed count shows as none marked).
    void UpdateSelectionCount(sqlite3* db);
    // The slot's mark icon shows this mark: its picture, and the mark text as its tooltip.
    void showSlotMark(int slot, const QString& mark);
    // Settles the enabled state of the search controls and writes the options summary.
    void UpdateSearchControls();
    // Sets the captions that show the text of this key ("Interface/Search") as the language
    // loader reads it; a key without text leaves them as they are.
    void ApplyLanguageCaption(const QString& key);
    // Refills the hidden field and sort lists from the text table.
    void RefillFieldLists();
    // Hides the translation box (moving the whole-word box to its place) or shows it, as the
    // catalogue check found the translation list.
    void ShowTranslationCheckBox(TranslationCheckBox state);
    // Opens the catalogue window, owned by this window.
    void OpenCatalogueWindow();
    // Brings the window forward for a second start of the program.
    void ActivateForSecondStart();
    // Listens for second starts of the program in this program folder.
    void ListenForSecondStarts(InstanceServer* server);

    // ---- marks of images ----
    // Marks the image of a slot, or unmarks it when it is marked.
    void picCheckImage_Click(int Index);
    // Whether the image of a slot is marked, as its result entry says.
    bool SlotMarked(int slot) const;
    // Marks (unmarks) every image of the result in one transaction.
    void mnuSelectResult_Click();
    void mnuUnselectResult_Click();
    void mnuPopupSelectAll_Click();
    void mnuPopupUnselectAll_Click();
    // Unmarks every image of the catalogue, after asking.
    void mnuRemoveSelection_Click();
    // Shows the marked images of the catalogue as the result.
    void mnuDisplaySelected_Click();
    void lblCheckMark_Click(int Index);

    // ---- keys and the current image ----
    // The window's handling of a key pressed anywhere in it (but the search box). Returns true
    // when the key was Tab or Shift+Tab and moved the choice, so that it moves no focus.
    bool Form_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift);
    // The slot the keys and the one-image commands act on: the lowest highlighted, or -1.
    int CurrentSlot() const;
    // Deletes the image of the current slot (the Delete key).
    void DeleteCurrentImage();

    // ---- opening an image ----
    // Opens the metadata editor on the image of a slot, adding the keywords of the list (";"
    // between them) to it; or opens the file with its application when editing is not asked.
    void DisplayMetadata(int indexImage, const QString& sKeywordList);
    void ImageThumb_DblClick(int Index);
    void lblTxtImage_DblClick(int Index);
    void mnuPopupEditIPTC_Click();
    // A drag over a thumbnail: returns whether a drop would be taken (text dragged from the
    // keyword catalogue), and then makes that slot the only highlighted one.
    bool ImageThumb_OLEDragOver(int Index, bool hasText);
    void ImageThumb_OLEDragDrop(int Index, const QString& text, bool hasText);

    // ---- image commands of the two popup menus and the Tools menu ----
    void mnuCopyClipboardText_Click();
    void mnuCopyClipboardImage_Click();
    void mnuCopyClipboardThumbnail_Click();
    void mnuPopupOpenImage_Click();
    void mnuPopupOpenApplication_Click(int Index);
    void mnuProperties_Click();
    void mnuDelete_Click();
    void mnuRename_Click();
    void mnuPopupRotateAngle_Click(int Index);
    void mnuCopyImages_Click();
    void mnuPopupSendMail_Click();

    // ---- menu and control handlers ----
    void mnuFileExit_Click();
    void mnuLanguage_Click(int Index);
    void mnuDoubleClickEdit_Click();
    void mnuDoubleClickOpen_Click();
    void mnuTemplates_Click();
    void rtfIPTC_MouseDown(const QPoint& position);
    void mnuAbout_Click();
    void mnuHelp_Click();
    void mnuSearchDuplicatesSame_Click(int Index);
    void mnuPopupSelectAndKeywords_Click(int Index);
    void mnuPopupSelectAndAddCaption_Click();
    void mnuPopupSelectAndApplyTemplate_Click();

    // Enables a command unless the window it opens is not built yet.
    static void EnableCommand(QAction* item, bool enabled);
    static void EnableCommand(QWidget* control, bool enabled);
    static bool IsCommandWired(const QObject* item);
    // Marks a command as wired to its window: from then on EnableCommand enables it.
    static void WireCommand(QObject* item);
    // The keyword-catalogue commands follow UseKeywordCatalog, the custom XMP names command
    // ShowXMPCustomizedPanels (at start and when the editor options change them).
    void ApplyEditorOptionCommands();

    // ---- controls: top left ----
    ClickLabel* lblDatabase;
    ClickLabel* lblSearchOptions;
    QTextEdit* rtfOptions;

    // ---- counters ----
    QGroupBox* FrameCounters;
    QLabel* lbllblCount;
    QLabel* lblCount;
    QLabel* lblSearching;
    QLabel* lbllblFound;
    QLabel* lblFound;

    // ---- search panel ----
    QGroupBox* FrameSearch;
    ClickLabel* cmdErase;
    QComboBox* lstTxtSearch;
    QPushButton* cmdSearch;
    QPushButton* cmdStatistics;
    ControlArray<QRadioButton> optOperator;
    OptionGroup* optOperatorGroup; // the three operators; at most one selected
    QCheckBox* chkWholeWord;
    QCheckBox* chkTranslation;
    QCheckBox* chkSearchWithoutAccents;
    ClickLabel* lblUseKeywordCatalog;
    QLabel* picTranslation;
    QLabel* lblTranslation;

    // ---- result grid ----
    static constexpr int SlotCount = 10;
    QGroupBox* FrameImages;
    ControlArray<QLabel> ImageThumb;
    ControlArray<NameBox> lblTxtImage;
    ControlArray<ClickLabel> picCheckImage;
    ControlArray<QLabel> lblImageRank;
    ControlArray<QFrame> LineTop;
    ControlArray<QFrame> LineDown;
    QFrame* FrameHelp;
    ControlArray<QLabel> lblHelp;

    // ---- mark legend ----
    QGroupBox* FrameCheckMark;
    ControlArray<QLabel> picCheck;
    ControlArray<ClickLabel> lblCheckMark;

    // ---- paging ----
    QGroupBox* FrameBrowse;
    ClickLabel* cmdBegin;
    ClickLabel* cmdBack;
    ClickLabel* cmdForward;
    ClickLabel* cmdEnd;

    // ---- hidden helpers ----
    QLabel* picBeginEnabled;
    QLabel* picBeginDisabled;
    QLabel* picBackEnabled;
    QLabel* picBackDisabled;
    QLabel* picForwardEnabled;
    QLabel* picForwardDisabled;
    QLabel* picEndEnabled;
    QLabel* picEndDisabled;
    QLabel* picErase;
    QLabel* picEraseDisabled;
    QComboBox* lstFields;
    QComboBox* lstSortedBy;
    QLabel* ImageDummy;
    QLabel* NoImage;
    QTextEdit* rtfDummy;
    QLabel* lblDB;

    // ---- metadata view ----
    QTextEdit* rtfIPTC;

    // ---- menus ----
    QMenu* mnuFile;
    QAction* mnuBase;
    QAction* mnuFileExit;

    QMenu* mnuConfiguration;
    QAction* mnuSearchOptions;
    QAction* mnuEditIPTCOptions;
    QAction* mnuDisplayOptions;
    QAction* mnuXMPCustomizedFieldNames;
    QAction* mnuDoubleClickEdit;
    QAction* mnuDoubleClickOpen;

    QMenu* mnuTemplates;
    QAction* mnuDefineTemplates;
    QAction* mnuApplyTemplate;
    QAction* mnuApplyTemplateSelection;

    QMenu* mnuSelectedImages;
    QAction* mnuDisplaySelected;
    QAction* mnuRemoveSelection;
    QAction* mnuSelectResult;
    QAction* mnuUnselectResult;
    QAction* mnuSelections;

    QMenu* mnuTools;
    QAction* mnuUseKeywordCatalog;
    QAction* mnuEditKeywordCatalog;
    QAction* mnuStatistics;
    QAction* mnuEmptyWordsList;
    QMenu* mnuSearchDuplicates;
    ControlArray<QAction> mnuSearchDuplicatesSame;
    QAction* mnuCopyImages;
    QAction* mnuSlideshow;
    QAction* mnuSQLQuery;
    QAction* mnuExportxML;

    QMenu* mnuLanguages;
    ControlArray<QAction> mnuLanguage;

    QMenu* mnuHelpHelp;
    QAction* mnuHelp;
    QAction* mnuAbout;

    QMenu* mnuIPTCPopup;
    QAction* mnuCopyClipboardText;
    QAction* mnuCopyClipboardImage;
    QAction* mnuCopyClipboardThumbnail;

    QMenu* mnuImagePopup;
    QAction* mnuPopupEditIPTC;
    QAction* mnuPopupOpenImage;
    QMenu* mnuPopupOpenExternalApplication;
    ControlArray<QAction> mnuPopupOpenApplication;
    QAction* mnuCopyClipboardImageBis;
    QAction* mnuCopyClipboardThumbnailBis;
    QMenu* mnuPopupRotate;
    ControlArray<QAction> mnuPopupRotateAngle;
    QAction* mnuDelete;
    QAction* mnuRename;
    QAction* mnuProperties;
    QAction* mnuPopupSelectAll;
    QAction* mnuPopupUnselectAll;
    QAction* mnuPopupSelections;
    QAction* mnuPopupSendMail;
    ControlArray<QAction> mnuPopupSelectAndKeywords;
    QAction* mnuPopupSelectAndAddCaption;
    QAction* mnuPopupSelectAndApplyTemplate;

    // Makes the highlight lines of the ten slots blue and three pixels thick.
    void StyleHighlightLines();

    // The system's highlight colour, in which the rank labels and the plain legend are drawn.
    QColor SystemHighlightColour() const;
    // The link pointer of the window's links.
    QCursor LinkCursor() const;
    // Makes a label a link (blue, underlined, link pointer) or a plain label in the highlight colour.
    void SetLinkLook(QLabel* label, bool link);

    // True during a call of DisplayMetadata that must open the editor whatever the
    // double-click option says (the popup's Edit, a keyword drop).
    bool EditRequested = false;

protected:
    void changeEvent(QEvent* event) override;
    // Keys pressed anywhere in the window, double-clicks and drops on the slots.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildTextControls();
    void applyFonts();
    void styleHelpPanel();
    void buildMenus();
    void connectHandlers();
    void wireToolCommands();
    void wireImageCommands();
    // Sends the image of a slot to the trash and takes it out of the catalogue and the grid.
    void deleteSlotImage(int slot);
    void selectPopupImageAndShowMarked();
    void readWindowPlacement();
    void fillLanguageMenu();
    // Settles the catalogue; sets catalogueFailedAtStart_ when a statement on it failed (its one
    // box shown), after which nothing more of the start reads it.
    void checkCatalogueAtStartUp();
    void showCheckDatabaseNotice();
    void resetMetadataView();
    void closeOtherWindows();
    void InstallLanguageHooks();
    void markResult(bool mark);
    // Every shown mark icon takes the mark of its result entry.
    void showPageMarks();
    void chooseSlot(int slot);
    void chooseLastFilledSlot();
    void openWithShell(int slot);
    void installInputFilters();
    bool slotEvent(QObject* watched, QEvent* event);

    QWidget* canvas_;
    std::unique_ptr<DeferredTextSizing> sizing_;
    bool loading_ = false;
    bool catalogueFailedAtStart_ = false;
    bool unloaded_ = false;
    bool closePending_ = false;
    bool helpPanelStyled_ = false;
};
