// The common start of the four quick commands of the image popup (the clicked image is marked,
// the marked images become the result) and the keyword commands that follow it through the
// input box to the template in use.
#include <QAction>

#include "ResultsFixture.h"
#include "common/BusyGuard.h"
#include "mainwindow/QuickKeywords.h"
#include "platform/Clock.h"
#include "support/QtPrinters.h"

namespace {

class QuickCommandsTest : public ResultsFixture {
protected:
    QuickCommandsTest()
    {
        Clock::install(&clock);
        LanguageTexts::setText(QStringLiteral("Interface/IPTCKeywords"), QStringLiteral("Keywords"));
        templates = folder.file(QStringLiteral("Templates.db"));
        CreateTemplatesDatabase(templates);
        // e1..e3 shown, e3 already marked.
        addImages({Row{{"File", "e1.jpg"}}, Row{{"File", "e2.jpg"}},
                   Row{{"File", "e3.jpg"}, {"CheckMark", "12/1/2011 9:00:00 AM"}}});
        fillResults(3);
        CurrentSearch().results.ResultCheckMarks[2] = QStringLiteral("12/1/2011 9:00:00 AM");
        page->ShowResultsPage();
    }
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
        return column(CatalogueDbPath, QStringLiteral("select File from Images where CheckMark != '' order by File;"));
    }

    PinnedClock clock;
    QString templates;
};

} // namespace

TEST_F(QuickCommandsTest, theClickedImageIsMarkedAndTheMarkedImagesBecomeTheResult)
{
    PopupImageIndex = 1; // e2, not marked
    ui.answerInput(QStringLiteral("Paris, l'Opéra"));
    w->mnuPopupSelectAndKeywords_Click(0);
    EXPECT_EQ(markedFiles(), QStringList({"e2.jpg", "e3.jpg"}));
    EXPECT_EQ(CurrentSearch().results.ResultFiles, QStringList({"e2.jpg", "e3.jpg"}));
    EXPECT_EQ(column(templates, QStringLiteral("select Name||'|'||Status||'|'||Keywords||'|'||LastRevisionDate "
                                               "from Templates;")),
              QStringList{"Keywords|1|Paris; l'Opéra|12/24/2011"});

    // An image already marked keeps its mark; a cancelled box changes no template.
    PopupImageIndex = 1;
    ui.cancelInput();
    w->mnuPopupSelectAndKeywords_Click(1);
    EXPECT_EQ(markedFiles(), QStringList({"e2.jpg", "e3.jpg"}));
    EXPECT_EQ(column(templates, QStringLiteral("select Keywords from Templates;")), QStringList{"Paris; l'Opéra"});
    EXPECT_TRUE(ui.boxes().isEmpty());
}

TEST_F(QuickCommandsTest, theFourItemsWaitForTheApplierAndARunningOperationKeepsThemOut)
{
    for (QAction* item : {w->mnuPopupSelectAndKeywords[0], w->mnuPopupSelectAndKeywords[1],
                          w->mnuPopupSelectAndAddCaption, w->mnuPopupSelectAndApplyTemplate}) {
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
        EXPECT_FALSE(frmMarbotane::IsCommandWired(item));
    }
    PopupImageIndex = 0;
    {
        BusyGuard busy;
        w->mnuPopupSelectAndKeywords_Click(0);
        w->mnuPopupSelectAndAddCaption_Click();
        w->mnuPopupSelectAndApplyTemplate_Click();
    }
    EXPECT_EQ(ui.beeps(), 3);
    EXPECT_EQ(markedFiles(), QStringList{"e3.jpg"});
    EXPECT_EQ(CurrentSearch().results.ResultCount, 3);

    w->mnuPopupSelectAndApplyTemplate_Click();
    EXPECT_EQ(markedFiles(), QStringList({"e1.jpg", "e3.jpg"}));
    EXPECT_EQ(CurrentSearch().results.ResultFiles, QStringList({"e1.jpg", "e3.jpg"}));
}
