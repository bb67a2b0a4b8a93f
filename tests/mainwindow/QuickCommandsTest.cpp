// The common start of the four quick commands of the image popup (the clicked image is marked,
// the marked images become the result) and the keyword commands that follow it through the
// input box to the template in use.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTextEdit>

#include "ResultsFixture.h"
#include "common/BusyGuard.h"
#include "mainwindow/QuickKeywords.h"
#include "platform/Clock.h"
#include "support/QtPrinters.h"
#include "templates/frmApplyTemplate.h"
#include "templates/frmQuickAddCaption.h"

namespace {

// Builds on the results fixture: a pinned clock, fixed interface texts, an empty templates
// database, and three shown images e1 to e3, of which only e3 is marked.
class QuickCommandsTest : public ResultsFixture {
protected:
    QuickCommandsTest()
    {
        // The pinned clock makes every LastRevisionDate the template code writes come out as
        // 12/24/2011. The destructor uninstalls it because the clock is a member that dies with
        // the fixture.
        Clock::install(&clock);
        // These texts reach the output: "Keywords" becomes the template's Name, "Template in use:"
        // starts the applier's template text, and the selection text becomes the applier's
        // caption.
        LanguageTexts::setText(QStringLiteral("Interface/IPTCKeywords"), QStringLiteral("Keywords"));
        LanguageTexts::setText(QStringLiteral("Interface/TemplateUsed"), QStringLiteral("Template in use:"));
        LanguageTexts::setText(QStringLiteral("Interface/ApplyTemplateSelection"),
                               QStringLiteral("Apply template to selected images"));
        templates = folder.file(QStringLiteral("Templates.db"));
        CreateTemplatesDatabase(templates);
        // e1..e3 shown, e3 already marked.
        addImages({Row{{"File", "e1.jpg"}}, Row{{"File", "e2.jpg"}},
                   Row{{"File", "e3.jpg"}, {"CheckMark", "12/1/2011 9:00:00 AM"}}});
        fillResults(3);
        // fillResults leaves every result mark empty, so e3's mark is set here to match its
        // catalogue row.
        CurrentSearch().results.ResultCheckMarks[2] = QStringLiteral("12/1/2011 9:00:00 AM");
        page->ShowResultsPage();
    }
    ~QuickCommandsTest() override
    {
        // The applier is a single instance that outlives the window, so it is deleted here;
        // otherwise the next test would find it already open.
        delete frmApplyTemplate::instance();
        Clock::install(nullptr);
    }
    // Returns the first column of every row a statement returns, on any database. Result rows are
    // counted from 1, which is why the loop starts there.
    QStringList column(const QString& db, const QString& sql)
    {
        QString error;
        DbHandle h = SQLITE_OpenDB(db, error);
        SqlResult r;
        EXPECT_EQ(SQLITE_ExecuteDB(h.get(), sql, r), 0) << r.DbErrorText.toStdString();
        QStringList values;
        for (int row = 1; row <= r.ResultRowCount; ++row)
            values << r.value(0, row);
        return values;
    }
    QStringList markedFiles()
    {
        // An image counts as marked when its CheckMark is not empty; ordering by File keeps the
        // comparisons stable.
        return column(CatalogueDbPath, QStringLiteral("select File from Images where CheckMark != '' order by File;"));
    }

    PinnedClock clock;
    QString templates;
};

} // namespace

TEST_F(QuickCommandsTest, theClickedImageIsMarkedAndTheMarkedImagesBecomeTheResult)
{
    // The index is zero-based, so 1 points at e2.
    PopupImageIndex = 1; // e2, not marked
    ui.answerInput(QStringLiteral("Paris, l'Opéra"));
    w->mnuPopupSelectAndKeywords_Click(0);
    EXPECT_EQ(markedFiles(), QStringList({"e2.jpg", "e3.jpg"}));
    EXPECT_EQ(CurrentSearch().results.ResultFiles, QStringList({"e2.jpg", "e3.jpg"}));
    // The answer's commas are stored as "; ", the new template is the one in use (Status 1), and
    // the date comes from the pinned clock.
    EXPECT_EQ(column(templates, QStringLiteral("select Name||'|'||Status||'|'||Keywords||'|'||LastRevisionDate "
                                               "from Templates;")),
              QStringList{"Keywords|1|Paris; l'Opéra|12/24/2011"});

    // An image already marked keeps its mark; a cancelled box changes no template.
    PopupImageIndex = 1;
    // A cancelled box still marks the image, but writes no template and shows no message box.
    ui.cancelInput();
    w->mnuPopupSelectAndKeywords_Click(1);
    EXPECT_EQ(markedFiles(), QStringList({"e2.jpg", "e3.jpg"}));
    EXPECT_EQ(column(templates, QStringLiteral("select Keywords from Templates;")), QStringList{"Paris; l'Opéra"});
    EXPECT_TRUE(ui.boxes().isEmpty());
}

TEST_F(QuickCommandsTest, theFourItemsOpenTheApplierAndARunningOperationKeepsThemOut)
{
    for (QAction* item : {w->mnuPopupSelectAndKeywords[0], w->mnuPopupSelectAndKeywords[1],
                          w->mnuPopupSelectAndAddCaption, w->mnuPopupSelectAndApplyTemplate}) {
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
        EXPECT_TRUE(frmMarbotane::IsCommandWired(item));
    }
    PopupImageIndex = 0;
    {
        // While the guard is alive an operation counts as running. Each of the three clicks only
        // beeps: e1 stays unmarked, the result keeps its three entries and no applier opens.
        BusyGuard busy;
        w->mnuPopupSelectAndKeywords_Click(0);
        w->mnuPopupSelectAndAddCaption_Click();
        w->mnuPopupSelectAndApplyTemplate_Click();
    }
    EXPECT_EQ(ui.beeps(), 3);
    EXPECT_EQ(markedFiles(), QStringList{"e3.jpg"});
    EXPECT_EQ(CurrentSearch().results.ResultCount, 3);

    EXPECT_FALSE(frmApplyTemplate::instance());

    // The template item: the applier on the marked images, with the options it keeps.
    folder.write("Marbotane.ini", "[Configuration]\nApplyTemplateOption=2\n");
    // The option stored in the settings file is read when the command runs, so it was written just
    // before the click.
    w->mnuPopupSelectAndApplyTemplate_Click();
    EXPECT_EQ(markedFiles(), QStringList({"e1.jpg", "e3.jpg"}));
    EXPECT_EQ(CurrentSearch().results.ResultFiles, QStringList({"e1.jpg", "e3.jpg"}));
    const frmApplyTemplate* applier = frmApplyTemplate::instance();
    ASSERT_TRUE(applier);
    EXPECT_EQ(ApplyTemplateCaption, "Apply template to selected images");
    EXPECT_EQ(applier->windowTitle(), ApplyTemplateCaption);
    // The template item keeps the stored option, 2; the keyword items below set it to 1 whatever
    // is stored.
    EXPECT_EQ(applier->optKeepOriginalIPTC.value(), 2);
    EXPECT_EQ(applier->lblMax->text(), "2");
}

TEST_F(QuickCommandsTest, theKeywordItemsOpenTheApplierOnTheirTemplateAndTheCaptionItemItsDialog)
{
    folder.write("Marbotane.ini", "[Configuration]\nApplyTemplateOption=2\n");
    PopupImageIndex = 0;
    ui.answerInput(QStringLiteral("Paris, l'Opéra"));
    w->mnuPopupSelectAndKeywords_Click(0);
    frmApplyTemplate* applier = frmApplyTemplate::instance();
    ASSERT_TRUE(applier);
    EXPECT_EQ(applier->windowTitle(), "Apply template to selected images");
    EXPECT_EQ(applier->optKeepOriginalIPTC.value(), 1);
    EXPECT_TRUE(applier->chkAddKeywords->isChecked());
    // The template text is the "Template in use:" label and the template name, then the stored
    // keywords on the next line.
    EXPECT_EQ(applier->txtTemplate->toPlainText(), "Template in use: Keywords\nParis; l'Opéra");

    ui.answerInput(QStringLiteral("Paris"));
    w->mnuPopupSelectAndKeywords_Click(1);
    // The second keyword item reuses the open applier and switches it from adding to removing
    // keywords.
    EXPECT_EQ(frmApplyTemplate::instance(), applier);
    EXPECT_TRUE(applier->chkRemoveKeywords->isChecked());
    EXPECT_FALSE(applier->chkAddKeywords->isChecked());
    EXPECT_EQ(applier->txtTemplate->toPlainText(), "Template in use: Keywords\nParis");

    // A cancelled box opens nothing.
    delete applier;
    ui.cancelInput();
    w->mnuPopupSelectAndKeywords_Click(0);
    EXPECT_FALSE(frmApplyTemplate::instance());

    // The caption item shows its dialog modal, owned by the main window; Cancel opens nothing.
    ui.driveModal([this](QDialog& d) {
        EXPECT_STREQ(d.metaObject()->className(), "frmQuickAddCaption");
        EXPECT_EQ(d.parentWidget(), w.get());
        static_cast<frmQuickAddCaption&>(d).cmdCancel_Click();
    });
    w->mnuPopupSelectAndAddCaption_Click();
    EXPECT_FALSE(frmApplyTemplate::instance());
}
