// A click on a slot: the highlight, the catalogue row in the metadata view with the searched
// words emphasised, and the image popup.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>

#include "ResultsFixture.h"
#include "common/BusyGuard.h"

#include "common/EditorSession.h"

namespace {

// The texts of the view that are drawn bold blue.
QStringList Emphasised(const QTextEdit* view)
{
    // Each fragment is one run of a single format, so a word emphasised on its own comes back as
    // one entry, in document order. Two emphasised words with no plain text between them would
    // merge into one entry.
    QStringList words;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // The colour must equal pure blue (0, 0, 255) exactly, so a bold run in any other
            // colour is not counted.
            if (f.fontWeight() >= QFont::Bold && f.foreground().color() == QColor(0, 0, 255))
                words << it.fragment().text();
        }
    return words;
}

} // namespace

TEST_F(ResultsFixture, clickShowsTheRowWithTheSearchedWordsEmphasised)
{
    LanguageTexts::setText(QStringLiteral("Interface/ImageLabel"), QStringLiteral("Image"));
    // The caption's own label contains "Paris", so the expectation further down can show that
    // labels are left plain.
    LanguageTexts::setText(QStringLiteral("Interface/IPTCCaption"), QStringLiteral("Paris caption"));
    w->RefillFieldLists();
    // "Paris" appears in the file name, twice in the caption and once in City. SupportIPTC "1" is
    // checked later through ViewedSupportIPTC.
    addImages({Row{{QStringLiteral("File"), QStringLiteral("paris.jpg")},
                   {QStringLiteral("Caption"), QStringLiteral("Sunset over Paris; paris again")},
                   {QStringLiteral("City"), QStringLiteral("Paris")},
                   {QStringLiteral("Width"), QStringLiteral("640")},
                   {QStringLiteral("SupportIPTC"), QStringLiteral("1")}}});
    w->lstTxtSearch->setEditText(QStringLiteral("paris"));
    // The search runs as the button would. The ASSERT stops the test when slot 0 does not hold the
    // one matching row.
    panel->cmdSearch_Click();
    ASSERT_EQ(page->SlotFile(0), QStringLiteral("paris.jpg"));

    page->ImageThumb_Click(0);
    const QString text = w->rtfIPTC->toPlainText();
    // folder.path() is joined to the file name with no separator, so it is expected to end with
    // one.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Image: ") + folder.path() + QStringLiteral("paris.jpg\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n··· IPTC ···\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Paris caption: Sunset over Paris; paris again")));
    // The order follows the view: the file name first, then City (row 22, an earlier field than
    // the caption's row 32), then the caption's two matches. Each match keeps the case written in
    // the row.
    EXPECT_EQ(Emphasised(w->rtfIPTC), (QStringList{QStringLiteral("paris"), QStringLiteral("Paris"),
                                                   QStringLiteral("Paris"), QStringLiteral("paris")}))
        << "the file name, City and the caption's two, never the label";
    // ViewedSupportIPTC holds the row's SupportIPTC text as it is.
    EXPECT_EQ(page->ViewedSupportIPTC, QStringLiteral("1"));
    // The cursor is left at position 0 after the row is composed and emphasised.
    EXPECT_EQ(w->rtfIPTC->textCursor().position(), 0);
}

TEST_F(ResultsFixture, shiftClickKeepsTheOtherHighlightAndPlainClickClearsIt)
{
    // Five rows, e1..e5, with distinct captions; fillResults(5) puts them in slots 0..4.
    for (int i = 1; i <= 5; ++i)
        addImages({Row{{QStringLiteral("File"), QStringLiteral("e%1.jpg").arg(i)},
                       {QStringLiteral("Caption"), QStringLiteral("caption %1").arg(i)}}});
    fillResults(5);
    page->ShowResultsPage();

    // MouseDown records the button and modifiers that the following Click acts on. A Shift press
    // on slot 4 adds to slot 2's highlight instead of replacing it.
    page->ImageThumb_MouseDown(2, Qt::LeftButton, Qt::NoModifier);
    page->ImageThumb_Click(2);
    page->ImageThumb_MouseDown(4, Qt::LeftButton, Qt::ShiftModifier);
    page->ImageThumb_Click(4);
    for (int slot : {2, 4}) {
        EXPECT_TRUE(page->SlotHighlighted(slot)) << slot;
        // A highlighted slot has blue text on light green (192, 255, 192), both border lines shown
        // and a blue rank.
        EXPECT_EQ(w->lblTxtImage[slot]->palette().color(QPalette::Text), QColor(0, 0, 255));
        EXPECT_EQ(w->lblTxtImage[slot]->palette().color(QPalette::Base), QColor(192, 255, 192));
        EXPECT_TRUE(w->LineTop[slot]->isVisibleTo(w.get()));
        EXPECT_TRUE(w->LineDown[slot]->isVisibleTo(w.get()));
        EXPECT_EQ(w->lblImageRank[slot]->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }
    // The current slot stays on slot 2, the plain click, while the view shows slot 4's row,
    // "caption 5".
    EXPECT_EQ(page->CurrentSlot(), 2);
    EXPECT_TRUE(w->rtfIPTC->toPlainText().contains(QStringLiteral("caption 5"))) << "the view shows the slot clicked last";

    // Shift together with Control acts as a plain click: afterwards only slot 1 is highlighted.
    page->ImageThumb_MouseDown(1, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    page->ImageThumb_Click(1);
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_EQ(page->SlotHighlighted(slot), slot == 1) << slot;
    EXPECT_FALSE(w->LineTop[2]->isVisibleTo(w.get()));
    // Slot 2 goes back to black text with its border lines hidden.
    EXPECT_EQ(w->lblTxtImage[2]->palette().color(QPalette::Text), QColor(0, 0, 0));

    // An empty slot changes nothing.
    page->ImageThumb_Click(7);
    // Slot 7 lies beyond the five filled slots, so the current slot stays at 1.
    EXPECT_EQ(page->CurrentSlot(), 1);
}

TEST_F(ResultsFixture, aClickWhileALongOperationRunsBeepsAndDoesNothing)
{
    fillResults(2);
    page->ShowResultsPage();
    {
        // BusyGuard marks a long operation only inside this scope. The click beeps once, and the
        // current slot stays at -1, meaning none has been chosen yet.
        BusyGuard busy;
        page->ImageThumb_Click(0);
    }
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(page->CurrentSlot(), -1);
    EXPECT_TRUE(ui.boxes().isEmpty()) << "the catalogue was not opened";
}

TEST_F(ResultsFixture, rightClickPreparesTheImagePopupForItsSlot)
{
    // The % is replaced by the slot's file name, which gives "Open scan.TIF".
    LanguageTexts::setText(QStringLiteral("Interface/OpenImage"), QStringLiteral("Open %"));
    // The first application has a name and a path, the second only a name, and the third neither.
    // Below, the first is enabled and the second is disabled and hidden.
    ExternalAppNames = {QStringLiteral("Editor"), QStringLiteral("Named only"), QString()};
    ExternalAppPaths = {QStringLiteral("/usr/bin/editor"), QString(), QString()};
    fillResults(3);
    // Slot 1's file becomes scan.TIF. FileExtension then takes the text after the dot, keeping its
    // case.
    CurrentSearch().results.ResultFiles[1] = QStringLiteral("scan.TIF");
    page->ShowResultsPage();
    // The application items are enabled once opening with an application has its handler.
    for (QObject* item : std::initializer_list<QObject*>{w->mnuPopupOpenApplication[0],
             w->mnuPopupOpenApplication[1], w->mnuPopupOpenExternalApplication->menuAction(),
             w->mnuPopupRotate->menuAction()})
        frmMarbotane::WireCommand(item);

    // The next popup is scripted to be dismissed and is recorded as one dialog of kind Menu.
    ui.dismissMenu();
    // A right press followed by its click on slot 1 sets PopupImageIndex to 1 and prepares the
    // popup's items for that file.
    page->ImageThumb_MouseDown(1, Qt::RightButton, Qt::NoModifier);
    page->ImageThumb_Click(1);
    EXPECT_EQ(PopupImageIndex, 1);
    EXPECT_EQ(w->mnuPopupOpenImage->text(), QStringLiteral("Open scan.TIF"));
    EXPECT_EQ(FileExtension, QStringLiteral("TIF"));
    EXPECT_FALSE(w->mnuPopupRotate->menuAction()->isEnabled());
    EXPECT_EQ(w->mnuPopupOpenApplication[0]->text(), QStringLiteral("Editor"));
    EXPECT_TRUE(w->mnuPopupOpenApplication[0]->isEnabled());
    EXPECT_FALSE(w->mnuPopupOpenApplication[1]->isEnabled());
    EXPECT_FALSE(w->mnuPopupOpenApplication[1]->isVisible());
    EXPECT_TRUE(w->mnuPopupOpenExternalApplication->menuAction()->isEnabled());
    ASSERT_EQ(ui.dialogs().size(), 1);
    EXPECT_EQ(ui.dialogs()[0].kind, ScriptedUi::Kind::Menu);

    // A click run again without a new press opens no second popup.
    page->ImageThumb_Click(0);
    // The click on slot 0 inherits no right press, so neither the dialog count nor PopupImageIndex
    // changes.
    EXPECT_EQ(ui.dialogs().size(), 1);
    EXPECT_EQ(PopupImageIndex, 1);
}

TEST_F(ResultsFixture, aLanguageSwitchShowsTheCurrentImageInTheNewLanguageAtOnce)
{
    // Each language file defines only IPTCCity. Form_Load reads them, and the ASSERT below checks
    // that mnuLanguage[1] is French.
    folder.write(QStringLiteral("Marbotane-Language/English.xml"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Language LanguageCode=\"en\"><Interface>"
                 "<IPTCCity>City</IPTCCity></Interface><Messages/></Language>\n");
    folder.write(QStringLiteral("Marbotane-Language/French.xml"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Language LanguageCode=\"fr\"><Interface>"
                 "<IPTCCity>Ville</IPTCCity></Interface><Messages/></Language>\n");
    addImages({Row{{QStringLiteral("City"), QStringLiteral("Brest")}, {QStringLiteral("SupportIPTC"), QStringLiteral("1")}}});
    w->Form_Load();
    w->lstTxtSearch->setEditText(QStringLiteral("Brest"));
    panel->cmdSearch_Click();
    page->ImageThumb_Click(0);
    ASSERT_TRUE(w->rtfIPTC->toPlainText().contains(QStringLiteral("City: Brest"))) << w->rtfIPTC->toPlainText().toStdString();

    ASSERT_EQ(w->mnuLanguage[1]->text(), QStringLiteral("French"));
    // Triggering the language item recomposes the current image's view at once, and slot 0 stays
    // highlighted.
    w->mnuLanguage[1]->trigger();
    EXPECT_TRUE(w->rtfIPTC->toPlainText().contains(QStringLiteral("Ville: Brest"))) << w->rtfIPTC->toPlainText().toStdString();
    EXPECT_TRUE(page->SlotHighlighted(0));
}
