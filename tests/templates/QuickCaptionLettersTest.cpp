// The quick caption takes the text as the user typed it: a no-break space typed there ("AFP :"
// as a French desk writes it) reaches the captions of the marked images as one.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "catalogue/Schemas.h"
#include "common/ProgramPaths.h"
#include "mainwindow/ResultsFixture.h"
#include "support/JpegBuilder.h"
#include "support/ProgramRun.h"
#include "support/TypeText.h"
#include "templates/frmApplyTemplate.h"
#include "templates/frmQuickAddCaption.h"

namespace {

class QuickCaptionLetters : public ResultsFixture {
protected:
    // Deletes whatever applier window the popup action left behind (deleting null does nothing),
    // so it does not outlive the fixture.
    ~QuickCaptionLetters() override { delete frmApplyTemplate::instance(); }
};

} // namespace

TEST_F(QuickCaptionLetters, aNoBreakSpaceTypedInTheQuickCaptionReachesTheCaptionsAsOne)
{
    SKIP_UNLESS_INSTALLED("exiftool");
    CreateTemplatesDatabase(ProgramPaths::templatesDbPath());
    const QString path = folder.write("x.jpg", JpegBuilder().addIim({{120, "X"}}).build());
    addImages({Row{{"File", "x.jpg"}, {"Caption", "X"}, {"CheckMark", "12/1/2011 9:00:00 AM"}}});
    SearchSession& search = CurrentSearch();
    // The results page is filled by hand with the one file, so the popup acts on it without
    // running a search.
    search.results.ResultFolders = {folder.path()};
    search.results.ResultFiles = {"x.jpg"};
    search.results.ResultCheckMarks = {"12/1/2011 9:00:00 AM"};
    search.results.ResultCount = 1;
    search.results.PageCount = 1;
    page->ShowResultsPage();
    // The ScriptedUi has no box answer queued, so any confirmation box shown by the batch would
    // fail the test.
    folder.write("Marbotane.ini", "[Configuration]\nConfirmProcess=0\n");

    // The leading space and the no-break space before the colon are the letters under test. The
    // expected captions are the old "X" with this exact text after it.
    const QString typed = QString::fromUtf8(" Photo AFP\u00a0: Desk");
    PopupImageIndex = 0;
    // Queued before the menu action runs: the quick caption window is modal, and the driver clicks
    // into the text, types, and presses OK before execModal returns.
    ui.driveModal([&typed](QDialog& d) {
        auto& dialog = static_cast<frmQuickAddCaption&>(d);
        QTest::mouseClick(dialog.txtNewCaption->viewport(), Qt::LeftButton);
        TypeText(dialog.txtNewCaption, typed);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    w->mnuPopupSelectAndAddCaption->trigger();
    frmApplyTemplate* applier = frmApplyTemplate::instance();
    ASSERT_TRUE(applier);
    // OK on the applier writes the caption into x.jpg, which exiftool then reads back.
    QTest::mouseClick(applier->cmdOK, Qt::LeftButton);

    const QJsonObject after = ExiftoolTags(path);
    EXPECT_EQ(after.value("IPTC:Caption-Abstract").toString(), "X" + typed);
    EXPECT_EQ(after.value("XMP-dc:Description").toString(), "X" + typed);
}
