// Opening the image of a slot: with its application or in the editor as the double-click option
// and the caller say, the questions and refusals before the editor, and keyword drops on the
// thumbnails.
#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QListWidget>
#include <QPointer>
#include <QComboBox>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUrl>

#include "ResultsFixture.h"
#include "catalogue/Schemas.h"
#include "common/BusyGuard.h"
#include "common/EditedImage.h"
#include "common/ProgramPaths.h"
#include "common/TextHelpers.h"
#include "editor/frmEditIPTC.h"
#include "editor/frmEditIPTCOptions.h"
#include "formats/ImageMetadata.h"
#include "formats/MetadataReader.h"
#include "support/RecordingShell.h"
#include "widgets/TextBox.h"
#include "widgets/WindowKit.h"

namespace {

// The editing globals are reset to known values, so each test can see exactly what a call changed.
// The destructor clears the catalogue-drag flag again.
class OpenFixture : public ResultsFixture {
protected:
    OpenFixture()
    {
        // The message texts are fixed so that boxes can be compared in full. Two texts in one box
        // are joined by CRLF.
        LanguageTexts::setText(QStringLiteral("Interface/NotSupportIPTC"), QStringLiteral("This file cannot hold IPTC metadata."));
        LanguageTexts::setText(QStringLiteral("Interface/QuestionOpenFile"), QStringLiteral("Do you want to open it?"));
        LanguageTexts::setText(QStringLiteral("Interface/SaveInFolder"), QStringLiteral("Save a copy of the original file in folder"));
        LanguageTexts::setText(QStringLiteral("Interface/UnknownFolder"), QStringLiteral("This folder does not exist"));
        LanguageTexts::setText(QStringLiteral("Messages/UnknownImage"), QStringLiteral("This image cannot be found:"));
        EditedImageFile.clear();
        EditedImageFolder.clear();
        EditedImageSlot = 0;
        // TemplateEditMode starts true so that the editor path can be seen setting it to false.
        TemplateEditMode = true;
        KeywordsDragFromCatalog = false;
    }
    ~OpenFixture() override { KeywordsDragFromCatalog = false; }

    // n results e1..en on disk, catalogued with these SupportIPTC values ("2" for the rest).
    void showImages(int n, const QStringList& support = {})
    {
        QList<Row> rows;
        for (int i = 1; i <= n; ++i) {
            // Each image is a 16x12 blue JPEG on disk. support.value(i - 1, "2") gives "2" to
            // every index past the list, so slot i holds e(i+1).
            writeJpeg(QStringLiteral("e%1.jpg").arg(i), QSize(16, 12), Qt::blue);
            rows << Row{{QStringLiteral("File"), QStringLiteral("e%1.jpg").arg(i)},
                        {QStringLiteral("SupportIPTC"), support.value(i - 1, QStringLiteral("2"))}};
        }
        addImages(rows);
        fillResults(n);
        page->ClearThumbnailGrid();
        page->ShowResultsPage();
    }
    // The fully encoded file URL is the form compared with shell.opened.
    QString url(const QString& name) const { return QUrl::fromLocalFile(folder.file(name)).toString(QUrl::FullyEncoded); }
    void popupEdit(int slot)
    {
        PopupImageIndex = slot;
        // If the item is disabled, the ASSERT returns from popupEdit before trigger() runs.
        ASSERT_TRUE(w->mnuPopupEditIPTC->isEnabled());
        w->mnuPopupEditIPTC->trigger();
    }

    RecordingShell shell;
};

} // namespace

TEST_F(OpenFixture, withEditingOffDoubleClicksOpenTheFileAndEditRequestsStillEdit)
{
    // With editing off, a double-click on a thumbnail or on its text, and Insert on the current
    // slot 0, each open the file. Together they give e2, e3, e1 in that order.
    EditOnDoubleClick = false;
    showImages(3);
    w->show();
    QTest::mouseDClick(w->ImageThumb[1], Qt::LeftButton);
    EXPECT_EQ(shell.opened, QStringList{url(QStringLiteral("e2.jpg"))});
    QTest::mouseDClick(w->lblTxtImage[2]->viewport(), Qt::LeftButton);
    page->ImageThumb_Click(0);
    w->Form_KeyDown(Qt::Key_Insert, Qt::NoModifier);
    EXPECT_EQ(shell.opened, (QStringList{url(QStringLiteral("e2.jpg")), url(QStringLiteral("e3.jpg")),
                                         url(QStringLiteral("e1.jpg"))}));

    shell.opened.clear();
    popupEdit(2);
    EXPECT_TRUE(shell.opened.isEmpty()) << "the popup's Edit takes the editor path";
    // The popup's Edit fills the editing globals for slot 2 and leaves EditRequested false.
    EXPECT_FALSE(TemplateEditMode);
    EXPECT_EQ(EditedImageSlot, 2);
    EXPECT_EQ(EditedImageFile, QStringLiteral("e3.jpg"));
    EXPECT_EQ(EditedImageFolder, folder.path());
    EXPECT_FALSE(w->EditRequested);
    KeywordsDragFromCatalog = true;
    // With the catalogue flag set, a keyword drop on slot 0 also takes the editor path, for e1.
    w->ImageThumb_OLEDragDrop(0, QStringLiteral("Paris"), true);
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_EQ(EditedImageFile, QStringLiteral("e1.jpg"));

    w->ImageThumb_DblClick(1);
    EXPECT_EQ(shell.opened, QStringList{url(QStringLiteral("e2.jpg"))}) << "a later double-click opens again";
    // Slot 5 lies beyond the three images, so nothing is opened.
    w->ImageThumb_DblClick(5);
    EXPECT_EQ(shell.opened.size(), 1) << "an empty slot: nothing";
}

TEST_F(OpenFixture, aFileThatCannotHoldIptcIsOfferedToItsApplication)
{
    showImages(2, {QStringLiteral("0"), QStringLiteral("2")});
    page->ImageThumb_Click(1); // the view shows a file that can hold IPTC
    // The answers are used in order: the first box gets No and nothing is opened, the second gets
    // Yes and e1 is opened.
    ui.answerBox(MsgResult::No).answerBox(MsgResult::Yes);
    w->DisplayMetadata(0, QString());
    EXPECT_TRUE(shell.opened.isEmpty());
    w->DisplayMetadata(0, QString());
    EXPECT_EQ(shell.opened, QStringList{url(QStringLiteral("e1.jpg"))});
    ASSERT_EQ(ui.boxes().size(), 2);
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui.boxes()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("This file cannot hold IPTC metadata.\r\nDo you want to open it?"));
    EXPECT_EQ(EditedImageFile, QString()) << "no editor";
}

TEST_F(OpenFixture, aMissingSaveFolderOrImageStopsTheEditor)
{
    showImages(2);
    CreateTemplatesDatabase(ProgramPaths::templatesDbPath());
    SaveOriginalFile = true;
    // The originals folder is never created, so saving a copy of the original cannot go ahead.
    SaveFolder = folder.file(QStringLiteral("originals/"));
    ui.answerBox(MsgResult::Ok);
    w->DisplayMetadata(0, QString());
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
    // The box text has three parts joined by CRLF: the option text, the folder and the complaint.
    EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("Save a copy of the original file in folder\r\n") + SaveFolder
                                      + QStringLiteral("\r\nThis folder does not exist"));
    EXPECT_EQ(EditedImageFile, QString());
    // The editor options open instead, the missing folder marked there.
    ASSERT_TRUE(frmEditIPTCOptions::instance());
    EXPECT_TRUE(frmEditIPTCOptions::instance()->isVisible());
    EXPECT_TRUE(ControlVisible(frmEditIPTCOptions::instance()->lblUnknownFolder));
    // The options window is deleted so that the next steps start without it.
    delete frmEditIPTCOptions::instance();

    SaveOriginalFile = false;
    QFile::remove(folder.file(QStringLiteral("e2.jpg")));
    ui.answerBox(MsgResult::Ok);
    w->DisplayMetadata(1, QString());
    ASSERT_EQ(ui.boxes().size(), 2);
    EXPECT_EQ(ui.boxes()[1].icon, MsgIcon::Error);
    // The missing file is named with its full path, and it is not opened either.
    EXPECT_EQ(ui.boxes()[1].text, QStringLiteral("This image cannot be found:\r\n") + folder.file(QStringLiteral("e2.jpg")));
    EXPECT_TRUE(shell.opened.isEmpty());
}

TEST_F(OpenFixture, onlyKeywordsFromTheCatalogueAreDroppedAndTheSlotUnderTheDragIsHighlighted)
{
    showImages(6);
    page->ImageThumb_Click(1);
    const auto highlighted = [&] {
        QList<int> lit;
        // For all ten slots, blue text must agree with both border lines being visible. The lambda
        // returns the slots that are lit.
        for (int i = 0; i < 10; ++i) {
            const bool blue = w->lblTxtImage[i]->palette().color(QPalette::Text) == HighlightBlue;
            EXPECT_EQ(blue, w->LineTop[i]->isVisibleTo(w.get())) << i;
            EXPECT_EQ(blue, w->LineDown[i]->isVisibleTo(w.get())) << i;
            if (blue)
                lit << i;
        }
        return lit;
    };
    const auto drag = [&](int slot, QMimeData* data) {
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->ImageThumb[slot], &enter);
        return enter.isAccepted();
    };
    QMimeData keywords;
    keywords.setText(QStringLiteral("Paris; France"));
    QMimeData noText;
    noText.setData(QStringLiteral("application/x-term"), "x");

    // Without KeywordsDragFromCatalog the text drag is refused. With the flag set, data with no
    // text is still refused, and the highlight stays on slot 1.
    EXPECT_FALSE(drag(4, &keywords)) << "a drag from the term tree";
    KeywordsDragFromCatalog = true;
    EXPECT_FALSE(drag(4, &noText));
    EXPECT_EQ(highlighted(), QList<int>{1});

    // An accepted drag moves the highlight to the slot under it.
    EXPECT_TRUE(drag(4, &keywords));
    EXPECT_EQ(highlighted(), QList<int>{4});
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &keywords, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->ImageThumb[4], &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The drop on slot 4 opens the editor on that slot's file, e5.
    EXPECT_EQ(EditedImageSlot, 4);
    EXPECT_EQ(EditedImageFile, QStringLiteral("e5.jpg"));
    EXPECT_FALSE(w->EditRequested);
}

TEST_F(OpenFixture, nothingOpensWhileALongOperationRuns)
{
    EditOnDoubleClick = false;
    showImages(1);
    // BusyGuard stays in force for the whole test, so both the double-click and the popup Edit
    // beep and do nothing else.
    BusyGuard busy;
    w->ImageThumb_DblClick(0);
    popupEdit(0);
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_EQ(EditedImageFile, QString());
    EXPECT_GE(ui.beeps(), 2);
}

TEST_F(OpenFixture, aKeywordDropOpensTheEditorWithTheKeywordsOnTheirPanelAndClosingItEnablesTheWindow)
{
    LanguageTexts::setText(QStringLiteral("Interface/IPTCKeywords"), QStringLiteral("Keywords"));
    showImages(2);
    KeywordsDragFromCatalog = true;
    // "Paris; France ;; paris" gives Paris and France: the empty entry is dropped, and so is
    // "paris", a repeat differing only in case. txtIPTC[6] shows the cleaned list.
    w->ImageThumb_OLEDragDrop(1, QStringLiteral("Paris; France ;; paris"), true);
    QPointer<frmEditIPTC> editor = frmEditIPTC::instance();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(w->isEnabled());
    QStringList keywords;
    for (int i = 0; i < editor->lstKeywords->count(); ++i)
        keywords << editor->lstKeywords->item(i)->text();
    EXPECT_EQ(keywords, (QStringList{QStringLiteral("Paris"), QStringLiteral("France")}));
    EXPECT_EQ(editor->txtIPTC[6]->text(), QStringLiteral("Paris; France"));
    // Of frames 0..16 only frame 1, the keywords panel, is shown.
    for (int i = 0; i <= 16; ++i)
        EXPECT_EQ(ControlVisible(editor->FrameIPTC[i]), i == 1) << i;
    EXPECT_EQ(editor->FrameIPTC[1]->title(), QStringLiteral("Keywords"));
    EXPECT_TRUE(editor->NodeByKey(QStringLiteral("Keywords"))->isSelected());

    // A second drop reaches the editor already open.
    w->ImageThumb_OLEDragDrop(1, QStringLiteral("Lyon"), true);
    EXPECT_EQ(frmEditIPTC::instance(), editor.data());
    // "Lyon" is added to the two keywords already there.
    EXPECT_EQ(editor->lstKeywords->count(), 3);

    editor->cmdCancel_Click();
    // The editor is deleted only once events are processed, which is why the QPointer is checked
    // after this call.
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(OpenFixture, theWindowBehindTheEditorTakesNoKeyNorClickAndTheEditorStillSaves)
{
    showImages(3, {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")});
    EditOnDoubleClick = true;
    w->show();
    // The user double-clicks the first image, which opens it in the editor: the first click of
    // the two chooses it.
    QTest::mouseClick(w->ImageThumb[0], Qt::LeftButton);
    QTest::mouseDClick(w->ImageThumb[0], Qt::LeftButton);
    QPointer<frmEditIPTC> editor = frmEditIPTC::instance();
    ASSERT_TRUE(editor);
    ASSERT_FALSE(w->isEnabled());

    // The user clicks the main window or Alt+Tabs to it: it becomes the active window while the
    // editor stays open. Every key then arrives at the window, whatever had the focus.
    QApplication::processEvents();
    w->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(w->isActiveWindow());
    // The keys go to the focused control, or to the window itself when nothing has the focus.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_S, Qt::NoModifier}, {Qt::Key_Tab, Qt::NoModifier},
                {Qt::Key_Right, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_A, Qt::ControlModifier},
                {Qt::Key_PageDown, Qt::NoModifier}};
    for (const auto& k : keys)
        QTest::keyClick(target, k.key, k.modifiers);
    // Nor does the mouse reach it: a click, a right-click or a double-click on another image.
    QTest::mouseClick(w->ImageThumb[1], Qt::LeftButton);
    QTest::mouseClick(w->ImageThumb[2], Qt::RightButton);
    QTest::mouseDClick(w->ImageThumb[2], Qt::LeftButton);
    QTest::mouseClick(w->lblTxtImage[1]->viewport(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(frmEditIPTC::instance(), editor.data());
    EXPECT_EQ(EditedImageFile, QStringLiteral("e1.jpg"));
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_FALSE(w->SlotMarked(slot)) << slot;
    EXPECT_EQ(w->CurrentSlot(), 0);
    // No catalogue row may carry a check mark after the keys.
    EXPECT_TRUE(queryColumn(QStringLiteral("select File from Images where CheckMark<>'';")).isEmpty());
    EXPECT_TRUE(ui.boxes().isEmpty()) << "no question of the Delete command";
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("e1.jpg"))));

    // Index 30 is the caption field, as the read-back of written.Caption shows.
    editor->txtIPTC[30]->setText(QStringLiteral("Saved behind the keys"));
    editor->cmdOK->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.boxes().isEmpty());
    ImageMetadata written;
    ReadImageMetadata(folder.file(QStringLiteral("e1.jpg")), written);
    EXPECT_EQ(written.Caption, QStringLiteral("Saved behind the keys"));
    EXPECT_TRUE(w->isEnabled());

    // Enabled again, the window has its keys back.
    QApplication::setActiveWindow(w.get());
    // With the window enabled again, the same S key marks slot 0, so the earlier S was blocked
    // rather than ignored.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_S);
    EXPECT_TRUE(w->SlotMarked(0));
}

// After Save the view beside the thumbnails shows the row just written, the new caption and the
// file's size, without another click; the thumbnail's tooltip shows the new caption too.
TEST_F(OpenFixture, afterSaveTheViewAndTheTooltipShowTheRowJustWritten)
{
    LanguageTexts::setText(QStringLiteral("Interface/IPTCCaption"), QStringLiteral("Caption"));
    LanguageTexts::setText(QStringLiteral("Interface/Size"), QStringLiteral("Size"));
    w->RefillFieldLists();
    for (const char* name : {"e1.jpg", "e2.jpg"}) {
        writeJpeg(QLatin1String(name), QSize(16, 12), Qt::blue);
        // The catalogue's FileSize of 289 must give way in the view to the file's real size after
        // the save.
        addImages({Row{{QStringLiteral("File"), QLatin1String(name)}, {QStringLiteral("SupportIPTC"), QStringLiteral("1")},
                       {QStringLiteral("Caption"), QStringLiteral("old caption")}, {QStringLiteral("FileSize"), QStringLiteral("289")}}});
    }
    EditOnDoubleClick = true;
    w->show();
    QApplication::processEvents();
    w->lstTxtSearch->setEditText(QStringLiteral("old"));
    QTest::mouseClick(w->cmdSearch, Qt::LeftButton);
    ASSERT_EQ(page->SlotFile(0), QStringLiteral("e1.jpg"));
    const auto view = [&] { return w->rtfIPTC->toPlainText(); };
    QTest::mouseClick(w->ImageThumb[0], Qt::LeftButton);
    ASSERT_TRUE(view().contains(QStringLiteral("Caption: old caption"))) << view().toStdString();
    ASSERT_TRUE(TooltipObject());
    // The thumbnail's tooltip shows the catalogued caption.
    ASSERT_EQ(TooltipObject()->ToolText(w->ImageThumb[0]), QStringLiteral("old caption"));

    QTest::mouseDClick(w->ImageThumb[0], Qt::LeftButton);
    QPointer<frmEditIPTC> editor = frmEditIPTC::instance();
    ASSERT_TRUE(editor);
    editor->txtIPTC[30]->setText(QStringLiteral("new caption"));
    QTest::mouseClick(editor->cmdOK, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(ui.boxes().isEmpty());
    // The editor is either deleted or hidden once OK has run.
    ASSERT_FALSE(editor && editor->isVisible());

    EXPECT_TRUE(view().contains(QStringLiteral("Caption: new caption"))) << view().toStdString();
    EXPECT_FALSE(view().contains(QStringLiteral("old caption")));
    // The size is read from disk after the save, so the view must show the new length.
    const qint64 size = QFileInfo(folder.file(QStringLiteral("e1.jpg"))).size();
    EXPECT_TRUE(view().contains(QStringLiteral("Size: ") + FormatFileSize(size))) << view().toStdString();
    EXPECT_EQ(TooltipObject()->ToolText(w->ImageThumb[0]), QStringLiteral("new caption"));
    // The text label beside the thumbnail gets the new caption as its tooltip too.
    EXPECT_EQ(w->lblTxtImage[0]->toolTip(), QStringLiteral("new caption"));
}
