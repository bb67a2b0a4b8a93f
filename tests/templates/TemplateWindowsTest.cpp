// The template windows over a main window and a catalogue of their own: the applier's options
// and template in use, the batch run over real files and rows (confirmation, Stop, closing,
// files left out, failures), the templates list, and the quick caption through to the run.
#include <QCheckBox>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include "common/BusyGuard.h"
#include "editor/EditorSaveStatements.h"
#include "editor/frmEditIPTC.h"
#include "editor/frmEditIPTCOptions.h"
#include "formats/ImageMetadata.h"
#include "formats/MetadataField.h"
#include "formats/MetadataReader.h"
#include "formats/XmlDocument.h"
#include "localisation/ControlledVocabularies.h"
#include "mainwindow/ResultsFixture.h"
#include "mainwindow/TemplateWindowsLink.h"
#include "platform/Clock.h"
#include "common/ProgramPaths.h"
#include "common/TextHelpers.h"
#include "support/HeldLock.h"
#include "support/JpegBuilder.h"
#include "support/NanosecondTimes.h"
#include "support/ScannedRow.h"
#include "support/QtPrinters.h"
#include "templates/frmApplyTemplate.h"
#include "templates/frmQuickAddCaption.h"
#include "templates/frmTemplates.h"
#include "widgets/ClickLabel.h"

#include "formats/WriteTestHelpers.h"

namespace {

const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);

class TemplateWindowsTest : public ResultsFixture {
protected:
    TemplateWindowsTest()
    {
        Clock::install(&clock);
        const std::pair<const char*, const char*> texts[] = {
            {"Interface/TemplateUsed", "Template in use:"},
            {"Interface/NoTemplateUsed", "No template in use"},
            {"Interface/IPTCKeywords", "Keywords"},
            {"Interface/IPTCCaption", "Caption"},
            {"Interface/FillEmptyFields", "Fill empty?"},
            {"Interface/FillByNonEmptyFields", "Overwrite non-empty?"},
            {"Interface/FillAllFields", "Overwrite all?"},
            {"Interface/Exit", "Exit"},
            {"Interface/Cancel", "Cancel"},
            {"Interface/CountProcessedImages", "# images processed"},
            {"Interface/EditTemplate", "Edit template"},
            {"Interface/ApplyTemplate", "Apply template to images in search result"},
            {"Interface/ApplyTemplateSelection", "Apply template to selected images"},
            {"Interface/RemoveTemplate", "Remove this template?"},
            {"Messages/AlreadyInList", "This value is already in the list."},
            {"Messages/ForbiddenNumber", "This dataset number cannot be used:"},
            {"Messages/RowsNotUpdated", "Rows not updated: #\\nScan their folders."},
        };
        for (const auto& [key, text] : texts)
            LanguageTexts::setText(QLatin1String(key), QString::fromUtf8(text));
        templates = folder.file(QStringLiteral("Templates.db"));
        CreateTemplatesDatabase(templates);
    }
    ~TemplateWindowsTest() override
    {
        delete frmApplyTemplate::instance();
        delete frmTemplates::instance();
        Clock::install(nullptr);
    }

    void onTemplates(const QString& sql)
    {
        QString error;
        DbHandle db = SQLITE_OpenDB(templates, error);
        SqlResult r;
        ASSERT_EQ(SQLITE_ExecuteDB(db.get(), sql, r), 0) << r.DbErrorText.toStdString();
    }
    QStringList templateRows(const QString& expression = QStringLiteral("Name||'|'||ifnull(Status,'NULL')"))
    {
        QString error;
        DbHandle db = SQLITE_OpenDB(templates, error);
        SqlResult r;
        EXPECT_EQ(SQLITE_ExecuteDB(db.get(), "select " + expression + " from Templates order by rowid;", r), 0);
        QStringList rows;
        for (int row = 1; row <= r.ResultRowCount; ++row)
            rows << r.value(0, row);
        return rows;
    }
    void useTemplate(const QString& columns, const QString& values)
    {
        onTemplates("insert into Templates (Name,Status," + columns + ") values(" + values + ");");
    }
    void writeSettings(const QString& text) { folder.write(QStringLiteral("Marbotane.ini"), text.toUtf8()); }

    // A JPEG with a caption and a catalogue row for it.
    void addImage(const QString& name, const QByteArray& caption = QByteArray())
    {
        JpegBuilder builder;
        if (!caption.isEmpty())
            builder.addIim({{120, caption}});
        folder.write(name, builder.build());
        addImages({Row{{"File", name}, {"Caption", QString::fromLatin1(caption)}, {"Width", "16"}, {"Height", "8"},
                       {"CheckMark", ""}}});
    }
    void resultOf(const QStringList& files)
    {
        ResultSet& rs = CurrentSearch().results;
        rs.clear();
        for (const QString& f : files) {
            rs.ResultFolders << folder.path();
            rs.ResultFiles << f;
            rs.ResultCheckMarks << QString();
        }
        rs.ResultCount = qint32(files.size());
        rs.PageCount = PageCountFor(rs.ResultCount);
    }
    frmApplyTemplate* openApplier() { return OpenApplier(w.get(), "Interface/ApplyTemplate"); }
    // The quick caption of the first image with the text, handed over to the applier (null when
    // it does not open).
    frmApplyTemplate* quickCaption(const QString& text)
    {
        PopupImageIndex = 0;
        ui.driveModal([text](QDialog& d) {
            auto& dialog = static_cast<frmQuickAddCaption&>(d);
            dialog.txtNewCaption->setPlainText(text);
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        });
        w->mnuPopupSelectAndAddCaption->trigger();
        return frmApplyTemplate::instance();
    }
    // a.jpg, b.jpg and c.jpg with their rows as the result, a template in use that sets the
    // object name, and the applier shown, asking no confirmation.
    frmApplyTemplate* applierOverThreeImages()
    {
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            addImage(name);
        useTemplate("ObjectName", "'T','1','Title'");
        resultOf({"a.jpg", "b.jpg", "c.jpg"});
        writeSettings("[Configuration]\nConfirmProcess=0\n");
        frmApplyTemplate* a = openApplier();
        a->show();
        return a;
    }
    // The entries of "Images not processed", as the list shows them.
    static QStringList notProcessed(const frmApplyTemplate* a)
    {
        QStringList listed;
        for (int i = 0; i < a->lstNotProcessed->count(); ++i)
            listed << a->lstNotProcessed->item(i)->text();
        return listed;
    }
    ImageMetadata readFile(const QString& name)
    {
        ImageMetadata md;
        XmlDocument document;
        ReadImageMetadataFromBytes(folder.read(name), "JPG", md, document);
        return md;
    }

    PinnedClock clock;
    QString templates;
};

TEST_F(TemplateWindowsTest, theApplierTakesItsOptionsFromTheSettings)
{
    struct Case {
        const char* ini;
        int option;
        bool add, remove, boxesEnabled, confirm;
    };
    const Case cases[] = {
        {"ApplyTemplateOption=2\nAddKeywordsOption=1\n", 2, false, false, false, true},
        {"ApplyTemplateOption=7\n", 0, false, false, true, true},
        {"ApplyTemplateOption=abc\n", 0, false, false, true, true},
        {"", 0, false, false, true, true},
        {"ApplyTemplateOption=1.5\n", 2, false, false, false, true},
        {"ApplyTemplateOption=1\nAddKeywordsOption=1\nRemoveKeywordsOption=1\nConfirmProcess=0\n", 1, false, true, true,
         false},
        {"AddKeywordsOption=1\nConfirmProcess=\n", 0, true, false, true, true},
    };
    useTemplate("Keywords", "'Sport','1','a'");
    resultOf({"a.jpg"});
    for (const Case& c : cases) {
        writeSettings(QStringLiteral("[Configuration]\n") + QString::fromLatin1(c.ini));
        frmApplyTemplate* a = openApplier();
        SCOPED_TRACE(c.ini);
        EXPECT_EQ(a->optKeepOriginalIPTC.value(), c.option);
        EXPECT_EQ(a->chkAddKeywords->isChecked(), c.add);
        EXPECT_EQ(a->chkRemoveKeywords->isChecked(), c.remove);
        EXPECT_EQ(a->chkAddKeywords->isEnabled(), c.boxesEnabled);
        EXPECT_EQ(a->chkRemoveKeywords->isEnabled(), c.boxesEnabled);
        EXPECT_EQ(a->chkConfirmProcess->isChecked(), c.confirm);
        EXPECT_TRUE(a->cmdOK->isEnabled());
        EXPECT_EQ(a->windowTitle(), "Apply template to images in search result");
        EXPECT_EQ(a->lblMax->text(), "1");
        delete a;
    }
    // Option 1 after option 2 enables the boxes again, both unticked.
    frmApplyTemplate* a = openApplier();
    a->optKeepOriginalIPTC.setValue(2);
    a->optKeepOriginalIPTC.setValue(1);
    EXPECT_TRUE(a->chkAddKeywords->isEnabled());
    EXPECT_FALSE(a->chkAddKeywords->isChecked() || a->chkRemoveKeywords->isChecked());

    // OK needs a result and a template in use; an opener refreshes an open applier.
    resultOf({});
    EXPECT_EQ(openApplier(), a);
    EXPECT_FALSE(a->cmdOK->isEnabled());
    EXPECT_EQ(a->lblMax->text(), "0");
    resultOf({"a.jpg", "b.jpg"});
    onTemplates("update Templates set Status='';");
    OpenApplier(w.get(), "Interface/ApplyTemplateSelection");
    a->ShowActiveTemplate();
    EXPECT_FALSE(a->cmdOK->isEnabled());
    EXPECT_EQ(a->windowTitle(), "Apply template to selected images");
    EXPECT_EQ(a->lblMax->text(), "2");
}

TEST_F(TemplateWindowsTest, theTemplateInUseShowsItsKeywordsOrCaptionUnderTheQuickNames)
{
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"Keywords", "Template in use: Keywords\na;b"},
        {"KEYWORDS", "Template in use: KEYWORDS"},
        {"Caption", "Template in use: Caption\n$addafter/ (c)/"},
        {"Photographer's", "Template in use: Photographer's"},
    };
    resultOf({"a.jpg"});
    frmApplyTemplate* a = openApplier();
    for (const Case& c : cases) {
        onTemplates("delete from Templates;");
        useTemplate("Keywords,Caption", SqlQuoted(QString::fromUtf8(c.name)) + ",'1','a;b','$addafter/ (c)/'");
        a->ShowActiveTemplate();
        EXPECT_EQ(a->txtTemplate->toPlainText(), QString::fromUtf8(c.expected));
        EXPECT_EQ(a->txtTemplate->palette().color(QPalette::Text), Blue);
        EXPECT_TRUE(a->cmdOK->isEnabled());
    }
    onTemplates("update Templates set Status='';");
    a->ShowActiveTemplate();
    EXPECT_EQ(a->txtTemplate->toPlainText(), "No template in use");
    EXPECT_EQ(a->txtTemplate->palette().color(QPalette::Text), Red);
    EXPECT_FALSE(a->cmdOK->isEnabled());
}

TEST_F(TemplateWindowsTest, decliningTheQuestionKeepsTheOptionsAndTouchesNoFile)
{
    addImage("a.jpg", "old");
    const QByteArray before = folder.read("a.jpg");
    useTemplate("Caption", "'T','1','new'");
    resultOf({"a.jpg"});
    frmApplyTemplate* a = openApplier();
    a->optKeepOriginalIPTC.setValue(1);
    a->chkRemoveKeywords->setChecked(true);
    ui.answerBox(MsgResult::No);
    a->cmdOK_Click();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].text, "Overwrite non-empty?");
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Warning);
    EXPECT_EQ(ui.boxes()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(setting("Configuration", "ApplyTemplateOption"), "1");
    EXPECT_EQ(setting("Configuration", "AddKeywordsOption"), "0");
    EXPECT_EQ(setting("Configuration", "RemoveKeywordsOption"), "1");
    EXPECT_EQ(setting("Configuration", "ConfirmProcess"), "1");
    EXPECT_EQ(folder.read("a.jpg"), before);
    EXPECT_TRUE(a->cmdOK->isVisible());
}

// The vocabularies are read when a window first needs them: a run whose template names subject
// codes reads them, and the images take the codes' terms among their keywords.
TEST_F(TemplateWindowsTest, aRunReadsTheSubjectCodesItNeedsAndAddsTheirTermsToTheKeywords)
{
    LoadControlledVocabularies(); // no vocabulary folder yet: nothing loaded
    ASSERT_TRUE(SubjectCodeRoot.isNull());
    const QString vocabularies = folder.file(QStringLiteral("Controlled Vocabularies"));
    ASSERT_TRUE(QFile::link(QStringLiteral(MARBOTANE_SOURCE_DIR "/data/Controlled Vocabularies"), vocabularies));
    UseIPTCControlledVocabularies = true;
    AddSubjectTermsInKeywords = true;
    RequestControlledVocabularies(); // as a language load does
    addImage("a.jpg");
    useTemplate("CoreSubjectCode", "'T','1','11000000'");
    resultOf({"a.jpg"});
    writeSettings("[Configuration]\nConfirmProcess=0\n");
    frmApplyTemplate* a = openApplier();
    QTest::mouseClick(a->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_EQ(readFile("a.jpg").Keywords, "politics");

    QFile::remove(vocabularies);
    LoadControlledVocabularies();
}

TEST_F(TemplateWindowsTest, aRunRewritesTheJpegFilesAndTheirRowsAndListsTheOthers)
{
    addImage("a.jpg", "first");
    addImage("b'q.jpg");
    folder.write("c.tif", "II*\0");
    addImages({Row{{"File", "c.tif"}, {"Caption", "tiff"}}, Row{{"File", "gone.jpg"}}});
    useTemplate("ObjectName,CoreCountryCode,Customized1", "'T','1','Title','FRA','300/forbidden'");
    resultOf({"a.jpg", "b'q.jpg", "c.tif", "gone.jpg"});
    writeSettings("[Configuration]\nConfirmProcess=0\n");
    frmApplyTemplate* a = openApplier();
    ui.answerBox(MsgResult::Ok); // the custom value that cannot be written, named once
    a->cmdOK_Click();

    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].text, "This dataset number cannot be used: 300");
    EXPECT_EQ(readFile("a.jpg").ObjectName, "Title");
    EXPECT_EQ(readFile("a.jpg").Caption, "first");
    EXPECT_EQ(readFile("b'q.jpg").CoreCountryCode, "FRA");
    EXPECT_EQ(queryColumn("select File||'|'||ObjectName||'|'||CoreCountryCode||'|'||LastRevisionDate||'|'||"
                          "LastRevisionTime||'|'||Width||'|'||Height||'|'||CheckMark from Images order by rowid;"),
              QStringList({"a.jpg|Title|FRA|2011/12/24|12:00:00 PM|16|16|", "b'q.jpg|Title|FRA|2011/12/24|12:00:00 PM|16|16|",
                           "c.tif|||||||", "gone.jpg|||||||"}));
    // A file refused says why under its path; one gone since the search has nothing to say.
    EXPECT_EQ(notProcessed(a), QStringList({folder.file("c.tif") + "\nThe file holds no JPEG image.", folder.file("gone.jpg")}));
    EXPECT_EQ(a->lblStatus->text(), "2 images processed");
    EXPECT_EQ(a->cmdCancel->text(), "Exit");
    EXPECT_TRUE(a->cmdOK->isVisible() && a->cmdOK->isEnabled());
    EXPECT_FALSE(a->cmdCancelProcess->isVisible());
    EXPECT_FALSE(a->lblCurrent->isVisible());
    EXPECT_EQ(a->ProgressBar1->value(), 0);
}

// What cannot be read is never dropped: a file whose packet points to an extension that it
// holds but that cannot be read is listed as not processed, with the reason, and stays byte
// for byte, in the batch and in the quick caption's run; with its chunk repeated the same it
// is read and written.
TEST_F(TemplateWindowsTest, aRunLeavesAFileWhoseExtendedXmpCannotBeReadAsItWas)
{
    const QString reason = "The extended XMP cannot be read: writing the file would lose it, so it is left as it was.";
    LanguageTexts::setText("Messages/UnreadableXmpExtension", reason);
    const QByteArray forms[] = {"a chunk missing", "a chunk that is not XML", "a chunk repeated with other bytes", "repeated"};
    QStringList files, refused;
    QMap<QString, QByteArray> before;
    for (const QByteArray& form : forms) {
        const QString name = QString::fromLatin1(form).replace(u' ', u'-') + ".jpg";
        before[name] = WriteTest::WithExtension(form).build();
        folder.write(name, before[name]);
        addImages({Row{{"File", name}}});
        files << name;
        if (form != "repeated")
            refused << folder.file(name) + '\n' + reason;
    }
    useTemplate("Credit", "'T','1','Agency'");
    resultOf(files);
    writeSettings("[Configuration]\nConfirmProcess=0\n");
    frmApplyTemplate* a = openApplier();
    a->show();
    QTest::mouseClick(a->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_EQ(notProcessed(a), refused);
    // The reason, wider than the list, wraps under the path: it is read without scrolling
    // sideways, and a pointer resting on a file shows the whole entry.
    QCoreApplication::processEvents();
    EXPECT_EQ(a->lstNotProcessed->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(a->lstNotProcessed->visualItemRect(a->lstNotProcessed->item(0)).height(),
              2 * a->lstNotProcessed->fontMetrics().lineSpacing());
    EXPECT_EQ(a->lstNotProcessed->item(0)->toolTip(), refused.first());
    EXPECT_EQ(a->lblStatus->text(), "1 images processed");
    for (const QString& name : files.first(3))
        EXPECT_EQ(folder.read(name), before[name]) << name.toStdString();
    EXPECT_EQ(readFile("repeated.jpg").Credit, "Agency");
    EXPECT_EQ(readFile("repeated.jpg").XmpCaption, "extended caption");
    a->close();

    // The quick caption adds its text through the same run.
    onTemplates("insert into Templates (Name,Status) values('Sport','1');");
    resultOf({files.first()});
    page->ShowResultsPage();
    frmApplyTemplate* applier = quickCaption(" (c) AFP");
    ASSERT_TRUE(applier);
    QTest::mouseClick(applier->cmdOK, Qt::LeftButton);
    EXPECT_EQ(applier->lblStatus->text(), "0 images processed");
    EXPECT_EQ(notProcessed(applier), QStringList{refused.first()});
    EXPECT_EQ(folder.read(files.first()), before[files.first()]);
}

// Each row a run leaves is the one a scan of the file just written stores, column for column
// (the file's size and dates too), the revision and the user's mark aside: a time the template
// brings without a date is stored as 2:60 reads, with one as the packet says. The details under
// the grid show the file's size.
TEST_F(TemplateWindowsTest, eachRowARunLeavesIsWhatAScanOfTheFileStores)
{
    LanguageTexts::setText(QStringLiteral("Interface/Size"), QStringLiteral("Size"));
    addImage("a.jpg");
    folder.write("dated.jpg", JpegBuilder().addIim({{55, "20190714"}}).build());
    addImages({Row{{"File", "dated.jpg"}, {"CreatedDate", "20190714"}}});
    // The rows as a scan left them long ago, one of them marked.
    queryColumn("update Images set FileSize='289', FileCreationDate='2011/01/02', FileCreationTime='10:00:00', "
                "FileLastWriteDate='2011/01/02', FileLastWriteTime='10:00:00', SupportIPTC='1';");
    queryColumn("update Images set CheckMark='2011/12/01' where File='a.jpg';");
    useTemplate("CreatedTime,LocalCaption,CoreCiAdrCity",
                "'T','1','143000','" + QString(600, 'l') + "','" + QString::fromUtf8("Łódź") + "'");
    resultOf({"a.jpg", "dated.jpg"});
    writeSettings("[Configuration]\nConfirmProcess=0\n");
    frmApplyTemplate* a = openApplier();
    QTest::mouseClick(a->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(ui.boxes().isEmpty());
    ASSERT_EQ(a->lblStatus->text(), "2 images processed");

    const std::pair<const char*, const char*> expected[] = {{"a.jpg", "14:30:00"}, {"dated.jpg", "14:30:00+00:00"}};
    for (const auto& [file, createdTime] : expected) {
        const QMap<QString, QString> scanned = ScannedRow(folder.path(), file);
        ASSERT_FALSE(scanned.isEmpty()) << file;
        EXPECT_EQ(scanned["CreatedTime"], createdTime) << file;
        EXPECT_EQ(scanned["FileSize"], QString::number(QFileInfo(folder.file(file)).size())) << file;
        for (const QString& column : ImagesColumnNames()) {
            if (column.startsWith("LastRevision") || column == "CheckMark")
                continue;
            EXPECT_EQ(queryColumn("select " + column + " from Images where File=" + SqlQuoted(file) + ";"),
                      QStringList{scanned[column]})
                << file << ": " << column.toStdString();
        }
    }
    EXPECT_EQ(queryColumn("select CheckMark from Images order by rowid;"), QStringList({"2011/12/01", ""}));

    // Back in the main window, a click on the image shows its row with the file's size.
    QTest::mouseClick(a->cmdCancel, Qt::LeftButton);
    ASSERT_TRUE(w->isEnabled());
    CurrentSearch().results.PageFirstIndex = 1;
    page->ClearThumbnailGrid();
    page->ShowResultsPage();
    QTest::mouseClick(w->ImageThumb[0], Qt::LeftButton);
    EXPECT_TRUE(w->rtfIPTC->toPlainText().contains("Size: " + FormatFileSize(QFileInfo(folder.file("a.jpg")).size())))
        << w->rtfIPTC->toPlainText().toStdString();
}

// "Keep the original date and time": each file of a run keeps both its times, to the nanosecond,
// through the write and the read that gives the catalogue its row.
TEST_F(TemplateWindowsTest, aRunThatKeepsTheDateKeepsTheModificationAndAccessTimes)
{
    KeepCreationDate = true;
    addImage("a.jpg", "first");
    const NanosecondTimes times = PastNanosecondTimes();
    ASSERT_TRUE(SetNanosecondTimes(folder.file("a.jpg"), times));
    useTemplate("Headline", "'T','1','Floods'");
    resultOf({"a.jpg"});
    writeSettings("[Configuration]\nConfirmProcess=0\n");
    frmApplyTemplate* a = openApplier();
    QTest::mouseClick(a->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(ui.boxes().isEmpty());
    ASSERT_EQ(a->lblStatus->text(), "1 images processed");
    ASSERT_EQ(queryColumn("select Headline from Images;"), QStringList{"Floods"});
    EXPECT_EQ(NanosecondTimesOf(folder.file("a.jpg")), times);
}

TEST_F(TemplateWindowsTest, stopAndClosingEndTheRunAfterTheCurrentImage)
{
    frmApplyTemplate* a = applierOverThreeImages();

    QTimer::singleShot(0, a, [a] { a->cmdCancelProcess_Click(); });
    a->cmdOK_Click();
    EXPECT_EQ(a->lblStatus->text(), "0 images processed");
    EXPECT_TRUE(a->cmdOK->isVisible());
    EXPECT_FALSE(a->cmdCancelProcess->isVisible());
    EXPECT_EQ(a->cmdCancel->text(), "Exit");
    EXPECT_EQ(queryColumn("select count(*) from Images where ObjectName != '';"), QStringList{"0"});

    // The close arrives while the first image is handled: that image and its row are done.
    QPointer<frmApplyTemplate> applier(a);
    QTimer::singleShot(0, a, [a] { QTimer::singleShot(0, a, [a] { a->close(); }); });
    a->cmdOK_Click();
    EXPECT_FALSE(applier->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(applier.isNull());
    EXPECT_EQ(queryColumn("select File from Images where ObjectName = 'Title';"), QStringList{"a.jpg"});
    EXPECT_EQ(readFile("a.jpg").ObjectName, "Title");
    EXPECT_EQ(readFile("b.jpg").ObjectName, "");
    EXPECT_FALSE(BusyGuard::isBusy());
}

TEST_F(TemplateWindowsTest, aRunKeepsOtherOperationsOutAndReportsItsFailures)
{
    addImage("a.jpg");
    addImage("b.jpg");
    useTemplate("ObjectName", "'T','1','Title'");
    resultOf({"a.jpg", "b.jpg"});
    writeSettings("[Configuration]\nConfirmProcess=0\n");
    frmApplyTemplate* a = openApplier();

    // A search during the run beeps and leaves the result; the run walks its own copy.
    QTimer::singleShot(0, a, [this] {
        panel->Search();
        CurrentSearch().results.clear();
    });
    a->cmdOK_Click();
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(a->lblStatus->text(), "2 images processed");

    // Each failing update has its box; the run goes on and counts the files written.
    resultOf({"a.jpg", "b.jpg"});
    {
        QString error;
        DbHandle db = SQLITE_OpenDB(CatalogueDbPath, error);
        SqlResult r;
        ASSERT_EQ(SQLITE_ExecuteDB(db.get(),
                                   "create trigger refuse before update on Images begin select raise(fail, 'refused'); end;",
                                   r),
                  0);
    }
    ui.clearRecords();
    ui.answerBox(MsgResult::Ok).answerBox(MsgResult::Ok).answerBox(MsgResult::Ok);
    a->cmdOK_Click();
    ASSERT_EQ(ui.boxes().size(), 3);
    EXPECT_EQ(ui.boxes()[1].text, "Cannot set data\r\nrefused");
    EXPECT_EQ(ui.boxes()[1].icon, MsgIcon::Error);
    EXPECT_EQ(ui.boxes()[2].text, "Rows not updated: 2\r\nScan their folders.");
    EXPECT_EQ(a->lblStatus->text(), "2 images processed");

    // A catalogue that another workstation keeps locked is reported once, and the files are written.
    {
        resultOf({"a.jpg", "b.jpg"});
        QString error;
        DbHandle db = SQLITE_OpenDB(CatalogueDbPath, error);
        SqlResult r;
        ASSERT_EQ(SQLITE_ExecuteDB(db.get(), "drop trigger refuse;", r), 0);
        db.reset();
        ShortBusyTimeout shortWait;
        HeldLock writer(CatalogueDbPath, HeldLock::Write, std::chrono::seconds(60));
        ui.clearRecords();
        ui.answerBox(MsgResult::Ok).answerBox(MsgResult::Ok);
        QTest::mouseClick(a->cmdOK, Qt::LeftButton);
        ASSERT_EQ(ui.boxes().size(), 2);
        EXPECT_EQ(ui.boxes()[0].text, "Cannot set data\r\ndatabase is locked (" + CatalogueDbPath + ")");
        EXPECT_EQ(ui.boxes()[1].text, "Rows not updated: 2\r\nScan their folders.");
        EXPECT_EQ(a->lblStatus->text(), "2 images processed");
    }

    // A template put out of use since the window showed it: the run writes nothing, the window
    // says that none is in use, in its own font, and OK stays off until one is in use again.
    onTemplates("update Templates set Status='';");
    const QFont shown = a->txtTemplate->font();
    ui.clearRecords();
    a->cmdOK_Click();
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_EQ(a->lblStatus->text(), "0 images processed");
    EXPECT_EQ(a->txtTemplate->toPlainText(), "No template in use");
    EXPECT_EQ(a->txtTemplate->palette().color(QPalette::Text), Red);
    EXPECT_EQ(a->txtTemplate->font(), shown);
    EXPECT_TRUE(a->cmdOK->isVisible());
    EXPECT_FALSE(a->cmdOK->isEnabled());
    onTemplates("update Templates set Status='1';");
    a->ShowActiveTemplate();
    EXPECT_EQ(a->txtTemplate->toPlainText(), "Template in use: T");
    EXPECT_TRUE(a->cmdOK->isEnabled());

    // Without the templates database the run ends at once, through its closing steps.
    QFile::remove(templates);
    ui.clearRecords();
    ui.answerBox(MsgResult::Ok);
    a->cmdOK_Click();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Cannot open '" + templates + "'\r\n"));
    EXPECT_EQ(a->lblStatus->text(), "0 images processed");
    EXPECT_TRUE(a->cmdOK->isVisible());
}

// Another workstation holds the catalogue past the wait through a whole batch: every file is
// written, and the closing report counts the rows that kept their old values, after the one
// box that says why. The same batch with the catalogue free reports as before: no box.
TEST_F(TemplateWindowsTest, aBatchWhoseRowUpdatesAreRefusedForALockReportsTheRowsNotUpdated)
{
    frmApplyTemplate* a = applierOverThreeImages();
    {
        ShortBusyTimeout shortWait;
        HeldLock writer(CatalogueDbPath, HeldLock::Write, std::chrono::seconds(18));
        ASSERT_TRUE(writer.taken());
        ui.answerBox(MsgResult::Ok).answerBox(MsgResult::Ok);
        QTest::mouseClick(a->cmdOK, Qt::LeftButton);
    }
    ASSERT_EQ(ui.boxes().size(), 2);
    EXPECT_EQ(ui.boxes()[0].text, "Cannot set data\r\ndatabase is locked (" + CatalogueDbPath + ")");
    EXPECT_EQ(ui.boxes()[1].text, "Rows not updated: 3\r\nScan their folders.");
    EXPECT_EQ(ui.boxes()[1].icon, MsgIcon::Warning);
    EXPECT_EQ(a->lblStatus->text(), "3 images processed");
    EXPECT_EQ(a->lstNotProcessed->count(), 0);
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        EXPECT_EQ(readFile(name).ObjectName, "Title") << name;
    EXPECT_EQ(queryColumn("select count(*) from Images where ObjectName != '';"), QStringList{"0"});

    ui.clearRecords();
    QTest::mouseClick(a->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_EQ(a->lblStatus->text(), "3 images processed");
    EXPECT_EQ(queryColumn("select count(*) from Images where ObjectName = 'Title';"), QStringList{"3"});
}

// A click given while a file is worked waits until the run yields: a file of megabytes holds
// the window for seconds. At the next file it meets Stop, which ends the run after the file at
// hand; after the last file it must meet Stop still, never the OK that comes back in its place
// and would add the text a second time, or ask again and hide the closing report. Through the
// window and through the quick caption's hand-over, asking for confirmation or not.
TEST_F(TemplateWindowsTest, aClickOnStopWhileAFileIsWorkedEndsTheRunAndStartsNoOther)
{
    const QString caption = QStringLiteral("Desk editor bwone");
    const QString added = caption + QStringLiteral(" +bw");
    useTemplate("Caption", "'T','1','$addafter/ +bw/'");
    const struct {
        int files;
        bool confirm;
        bool quick;
    } cases[] = {{1, false, false}, {1, true, false}, {3, false, false}, {3, true, false}, {1, true, true}};
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 file(s), confirmation %2%3")
                         .arg(c.files)
                         .arg(c.confirm ? "on" : "off", c.quick ? ", quick caption" : "")
                         .toStdString());
        QStringList names;
        QMap<QString, QByteArray> before;
        for (int i = 0; i < c.files; ++i) {
            names << QStringLiteral("run%1-%2.jpg").arg(++run).arg(i);
            addImage(names.last(), caption.toLatin1());
            before[names.last()] = folder.read(names.last());
        }
        resultOf(names);
        writeSettings(QStringLiteral("[Configuration]\nApplyTemplateOption=1\nConfirmProcess=%1\n").arg(c.confirm ? 1 : 0));
        frmApplyTemplate* a = nullptr;
        if (c.quick) {
            // The image of the result marked through the popup menu, and the dialog's OK.
            page->ShowResultsPage();
            a = quickCaption(QStringLiteral(" +bw"));
        } else {
            a = openApplier();
        }
        ASSERT_TRUE(a);
        a->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(a));
        // The click reaches the window while the first file is worked: posted once the run has
        // yielded for it, it is delivered at the run's next yield, to whatever stands at its place
        // then, as a click the window system queued during a freeze is.
        const QPointF at = QRectF(a->cmdCancelProcess->geometry()).center();
        ASSERT_EQ(a->cmdOK->geometry(), a->cmdCancelProcess->geometry());
        QWindow* window = a->windowHandle();
        auto first = std::make_shared<QMetaObject::Connection>();
        *first = QObject::connect(a->ProgressBar1, &QProgressBar::valueChanged, a, [=](int value) {
            if (value != 1)
                return;
            QObject::disconnect(*first);
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(window, new QMouseEvent(type, at, window->mapToGlobal(at), Qt::LeftButton,
                                                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                                    Qt::NoModifier));
        });
        ui.clearRecords();
        if (c.confirm)
            ui.answerBox(MsgResult::Yes);
        QTest::mouseClick(a->cmdOK, Qt::LeftButton);
        // What the run left to the event loop.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();

        EXPECT_EQ(ui.boxes().size(), c.confirm ? 1 : 0);
        EXPECT_EQ(a->lblStatus->text(), "1 images processed");
        EXPECT_TRUE(a->cmdOK->isVisible() && a->cmdOK->isEnabled());
        EXPECT_FALSE(a->cmdCancelProcess->isVisible());
        EXPECT_EQ(readFile(names.first()).Caption, added);
        EXPECT_EQ(readFile(names.first()).XmpCaption, added);
        for (const QString& name : names.mid(1))
            EXPECT_EQ(folder.read(name), before[name]) << name.toStdString();
        QStringList rows(names.size(), caption);
        rows.first() = added;
        QStringList quoted;
        for (const QString& name : names)
            quoted << SqlQuoted(name);
        EXPECT_EQ(queryColumn("select Caption from Images where File in (" + quoted.join(',') + ") order by File;"), rows);
        delete a;
    }
}

QStringList ListRows(const frmTemplates* list)
{
    QStringList rows;
    for (int i = 0; i < list->lvTemplates->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->lvTemplates->topLevelItem(i);
        rows << (item->checkState(0) == Qt::Checked ? "[x] " : "[ ] ") + item->text(0) + " " + item->text(1) +
                    (item->isSelected() ? " *" : "");
    }
    return rows;
}

QTreeWidgetItem* ListRow(const frmTemplates* list, const QString& name)
{
    for (int i = 0; i < list->lvTemplates->topLevelItemCount(); ++i)
        if (list->lvTemplates->topLevelItem(i)->text(0) == name)
            return list->lvTemplates->topLevelItem(i);
    return nullptr;
}

void Tick(frmTemplates* list, const QString& name, bool on)
{
    ListRow(list, name)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    QCoreApplication::processEvents();
}

void Select(frmTemplates* list, const QString& name)
{
    QTreeWidgetItem* item = ListRow(list, name);
    item->setSelected(true);
    list->lvTemplates_ItemClick(item);
}

TEST_F(TemplateWindowsTest, theListAddsRenamesTicksAndRemovesTemplatesByTheirExactNames)
{
    w->mnuDefineTemplates->trigger();
    frmTemplates* list = frmTemplates::instance();
    ASSERT_TRUE(list);
    EXPECT_TRUE(ListRows(list).isEmpty());
    EXPECT_EQ(list->lblStatus->text(), "No template in use");
    EXPECT_EQ(list->lblStatus->font().pointSize(), 12);
    EXPECT_EQ(list->lblStatus->palette().color(QPalette::WindowText), Red);
    EXPECT_FALSE(list->cmdEditTemplate->isEnabled());

    list->rtfTemplate->setText("  Sport  ");
    list->cmdAddTemplate_Click();
    EXPECT_EQ(list->rtfTemplate->text(), "Sport");
    EXPECT_EQ(ListRows(list), QStringList{"[ ] Sport 12/24/2011 *"});
    EXPECT_EQ(templateRows("Name||'|'||ifnull(Status,'NULL')||'|'||LastRevisionDate"), QStringList{"Sport|NULL|12/24/2011"});
    EXPECT_EQ(list->cmdEditTemplate->text(), "Edit template\nSport");
    EXPECT_TRUE(list->cmdEditTemplate->isEnabled());

    // A name taken in another letter case is refused, as is a rename to one.
    list->rtfTemplate->setText("sport");
    list->cmdAddTemplate_Click();
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(list->lblStatus->text(), "This value is already in the list.");
    EXPECT_EQ(list->lblStatus->font().pointSize(), 8);
    EXPECT_EQ(list->lblStatus->palette().color(QPalette::WindowText), Red);
    EXPECT_EQ(ListRows(list), QStringList{"[ ] Sport 12/24/2011"});
    Select(list, "Sport");
    list->rtfTemplate->setText("SPORT");
    list->cmdReplaceTemplate_Click();
    EXPECT_EQ(ui.beeps(), 2);
    EXPECT_EQ(templateRows("Name"), QStringList{"Sport"});

    // "_" is no wildcard: a_b and axb are told apart by every statement.
    for (const char* name : {"axb", "a_b", "Photographer's"}) {
        list->rtfTemplate->setText(name);
        list->cmdAddTemplate_Click();
    }
    EXPECT_EQ(templateRows("Name"), QStringList({"Sport", "axb", "a_b", "Photographer's"}));
    Tick(list, "a_b", true);
    EXPECT_EQ(ListRows(list), QStringList({"[ ] Photographer's 12/24/2011 *", "[ ] Sport 12/24/2011",
                                           "[x] a_b 12/24/2011", "[ ] axb 12/24/2011"}));
    EXPECT_EQ(list->lblStatus->text(), "Template in use: a_b");
    EXPECT_EQ(list->lblStatus->palette().color(QPalette::WindowText), Blue);
    Tick(list, "Photographer's", true);
    EXPECT_EQ(templateRows(), QStringList({"Sport|", "axb|", "a_b|", "Photographer's|1"}));

    // A tick changes the template in use whole or not at all; its box comes once the change is
    // undone, so another workstation writes the templates meanwhile.
    onTemplates("create trigger refuse before update of Status on Templates when new.Status = '1' "
                "begin select raise(fail, 'refused'); end;");
    ui.answerBox(MsgResult::Ok);
    {
        QString whileShown = "no box";
        const BeforeMessageBox probe([&] { whileShown = WriteFromAnotherConnection(ProgramPaths::templatesDbPath()); });
        Tick(list, "Sport", true);
        EXPECT_EQ(whileShown, "");
    }
    EXPECT_EQ(ui.boxes().last().text, "Cannot update data\r\nrefused");
    EXPECT_EQ(templateRows(), QStringList({"Sport|", "axb|", "a_b|", "Photographer's|1"}));
    EXPECT_EQ(list->lblStatus->text(), "Template in use: Photographer's");
    onTemplates("drop trigger refuse;");

    // Renaming the template in use keeps it in use, apostrophe and all.
    Select(list, "Photographer's");
    list->rtfTemplate->setText("Photographer's own");
    list->cmdReplaceTemplate_Click();
    EXPECT_EQ(list->lblStatus->text(), "Template in use: Photographer's own");
    Tick(list, "Photographer's own", false);
    EXPECT_EQ(templateRows(), QStringList({"Sport|", "axb|", "a_b|", "Photographer's own|"}));

    Select(list, "a_b");
    ui.answerBox(MsgResult::Yes);
    list->cmdRemoveTemplate_Click();
    EXPECT_EQ(ui.boxes().last().text, "Remove this template?\r\na_b");
    Select(list, "Photographer's own");
    ui.answerBox(MsgResult::Yes);
    list->lvTemplates_KeyDown(Qt::Key_Delete);
    EXPECT_EQ(templateRows("Name"), QStringList({"Sport", "axb"}));
}

TEST_F(TemplateWindowsTest, aTemplateTickedWithTheMouseStaysSelectedAndEditable)
{
    onTemplates("insert into Templates (Name) values('News'); insert into Templates (Name) values('Sport');");
    w->mnuDefineTemplates->trigger();
    frmTemplates* list = frmTemplates::instance();
    ASSERT_TRUE(list && list->isVisible());
    QTreeWidget* view = list->lvTemplates;
    // The first column of a row, and its check box there, in the viewport.
    const auto nameCell = [view](const QString& name) {
        const QRect row = view->visualItemRect(ListRow(frmTemplates::instance(), name));
        return QRect(view->columnViewportPosition(0), row.top(), view->columnWidth(0), row.height());
    };
    const auto checkBox = [view, &nameCell](const QString& name) {
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = nameCell(name);
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = name;
        return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view).center();
    };
    const auto click = [view](const QPoint& where) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, where);
        QCoreApplication::processEvents();
        QTest::qWait(QApplication::doubleClickInterval() + 50); // the next click is no double-click
    };
    const auto expectSelectedAndEditable = [list](const QString& name) {
        EXPECT_EQ(list->lvTemplates->selectedItems(), QList<QTreeWidgetItem*>{ListRow(list, name)});
        EXPECT_TRUE(list->cmdEditTemplate->isEnabled());
        EXPECT_EQ(list->cmdEditTemplate->text(), "Edit template\n" + name);
    };

    click(nameCell("Sport").center());
    click(checkBox("Sport"));
    EXPECT_EQ(templateRows(), QStringList({"News|", "Sport|1"}));
    EXPECT_EQ(ListRow(list, "Sport")->checkState(0), Qt::Checked);
    expectSelectedAndEditable("Sport");

    // Another row's box, ticked straight away: the row selected stays so.
    click(checkBox("News"));
    EXPECT_EQ(templateRows(), QStringList({"News|1", "Sport|"}));
    EXPECT_EQ(list->lblStatus->text(), "Template in use: News");
    expectSelectedAndEditable("Sport");
}

TEST_F(TemplateWindowsTest, theListDisablesTheMainWindowAndClosingRefreshesTheApplier)
{
    resultOf({"a.jpg"});
    onTemplates("insert into Templates (Name) values('Sport');");
    frmApplyTemplate* applier = openApplier();
    applier->show();
    EXPECT_EQ(applier->txtTemplate->toPlainText(), "No template in use");
    emit applier->lblDefineTemplates->clicked();
    frmTemplates* list = frmTemplates::instance();
    ASSERT_TRUE(list);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(applier->isEnabled());
    Tick(list, "Sport", true);
    list->cmdCancel_Click();
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(applier->txtTemplate->toPlainText(), "Template in use: Sport");
    EXPECT_TRUE(applier->cmdOK->isEnabled());
}

TEST_F(TemplateWindowsTest, anEditorOpenedFromTheListKeepsItDisabledUntilItCloses)
{
    onTemplates("insert into Templates (Name) values('Sport');");
    w->mnuDefineTemplates->trigger();
    frmTemplates* list = frmTemplates::instance();
    ASSERT_TRUE(list);
    Select(list, "Sport");
    list->cmdEditTemplate_Click();
    QPointer<frmEditIPTC> editor = frmEditIPTC::instance();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(list->isEnabled());
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(w->isEnabled());
}

TEST_F(TemplateWindowsTest, theEditorOptionsOpenTheListAndShowTheTemplateTickedThere)
{
    onTemplates("insert into Templates (Name) values('Sport');");
    frmEditIPTCOptions* options = frmEditIPTCOptions::Open(w.get());
    ASSERT_TRUE(options->lblDefineTemplates->isEnabled());
    EXPECT_EQ(options->lblTemplate->text(), "No template in use");
    emit options->lblDefineTemplates->clicked();
    frmTemplates* list = frmTemplates::instance();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    Tick(list, "Sport", true);
    list->cmdCancel_Click();
    EXPECT_TRUE(options->isEnabled());
    EXPECT_EQ(options->lblTemplate->text(), "Template in use:\r\nSport");
    EXPECT_TRUE(options->lblTemplate->font().bold());
    delete options;
}

TEST_F(TemplateWindowsTest, theQuickCaptionWritesItsTemplateAndHandsOverToTheApplier)
{
    resultOf({"a.jpg"});
    onTemplates("insert into Templates (Name,Status) values('Sport','1');");
    const QByteArray before = folder.read("Templates.db");

    // An empty text empties the key and leaves the dialog open; a "/" is refused when added.
    writeSettings("[Configuration]\nQuickAddCaption=old\n");
    {
        frmQuickAddCaption dialog(w.get());
        EXPECT_EQ(dialog.txtNewCaption->toPlainText(), "old");
        EXPECT_EQ(dialog.txtNewCaption->textCursor().selectedText(), "old");
        dialog.txtNewCaption->setPlainText(QString());
        dialog.cmdOK_Click();
        EXPECT_EQ(setting("Configuration", "QuickAddCaption"), "");
        EXPECT_FALSE(dialog.TemplateWritten);
        dialog.txtNewCaption->setPlainText("a/b");
        ui.answerBox(MsgResult::Ok);
        dialog.cmdOK_Click();
        EXPECT_EQ(ui.boxes().last().text, "The text cannot contain \"/\" when it is added before or after the caption.");
        EXPECT_EQ(ui.boxes().last().icon, MsgIcon::Warning);
        EXPECT_EQ(setting("Configuration", "QuickAddCaption"), "a/b");
        EXPECT_FALSE(dialog.TemplateWritten);
    }
    EXPECT_EQ(folder.read("Templates.db"), before);

    ui.driveModal([](QDialog& d) {
        auto& dialog = static_cast<frmQuickAddCaption&>(d);
        dialog.txtNewCaption->setPlainText("a\nb");
        dialog.cmdOK_Click();
    });
    frmQuickAddCaption::Show(w.get());
    EXPECT_TRUE(folder.read("Marbotane.ini").contains("QuickAddCaption=a\\nb\n"));
    EXPECT_EQ(templateRows(), QStringList({"Sport|", "Caption|1"}));
    QStringList columns = TemplatesColumnNames();
    QStringList nulls;
    for (const QString& c : columns)
        nulls << "(" + c + " is null)";
    onTemplates("create table Counted as select " + nulls.join('+') + " as n from Templates where Name='Caption';");
    {
        QString error;
        DbHandle db = SQLITE_OpenDB(templates, error);
        SqlResult r;
        SQLITE_ExecuteDB(db.get(), "select n from Counted;", r);
        EXPECT_EQ(r.value(0, 1), "95");
    }
    EXPECT_EQ(templateRows("Caption"), QStringList({"", "$addafter/a\r\nb/"}));
    frmApplyTemplate* applier = frmApplyTemplate::instance();
    ASSERT_TRUE(applier);
    EXPECT_EQ(applier->windowTitle(), "Apply template to selected images");
    EXPECT_EQ(applier->optKeepOriginalIPTC.value(), 1);
    EXPECT_EQ(applier->txtTemplate->toPlainText(), "Template in use: Caption\n$addafter/a\nb/");

    // What was typed comes back whole, a typed backslash and n included. The open applier
    // shows the new template and writes only its non-empty fields again.
    applier->optKeepOriginalIPTC.setValue(0);
    const QString typed = QString(300, u'x') + "\\n";
    {
        frmQuickAddCaption dialog(w.get());
        dialog.txtNewCaption->setPlainText(typed);
        dialog.optAddCaption.setValue(2);
        dialog.cmdOK_Click();
    }
    frmQuickAddCaption dialog(w.get());
    EXPECT_EQ(dialog.txtNewCaption->toPlainText(), typed);
    EXPECT_EQ(templateRows("Caption"), QStringList({"", typed}));
    EXPECT_EQ(frmApplyTemplate::instance(), applier);
    EXPECT_EQ(applier->optKeepOriginalIPTC.value(), 1);
    EXPECT_EQ(applier->txtTemplate->toPlainText(), "Template in use: Caption\n" + typed);
    EXPECT_EQ(frmQuickAddCaption::CaptionTemplateValue("t", 1), "$addbefore/t/");

    // A failure half-way leaves every template as it was, the quick one of that name included.
    onTemplates("create trigger refuse before update of Status on Templates begin select raise(fail, 'refused'); end;");
    ui.answerBox(MsgResult::Ok);
    dialog.txtNewCaption->setPlainText("new");
    dialog.cmdOK_Click();
    EXPECT_EQ(ui.boxes().last().text, "Cannot update data\r\nrefused");
    EXPECT_FALSE(dialog.TemplateWritten);
    EXPECT_EQ(templateRows(), QStringList({"Sport|", "Caption|1"}));
    EXPECT_EQ(templateRows("Caption"), QStringList({"", typed}));
}

// However the dialog is shown, OK uses nothing of it once it may be gone: shown modeless and
// deleted on close, a click on OK still hands over to the applier.
TEST_F(TemplateWindowsTest, theQuickCaptionShownModelessHandsOverAfterItHasGone)
{
    resultOf({"a.jpg"});
    QPointer<frmQuickAddCaption> dialog = new frmQuickAddCaption(w.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    QTest::keyClicks(dialog->txtNewCaption, QStringLiteral("x"));
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(templateRows("Caption"), QStringList({"$addafter/x/"}));
    frmApplyTemplate* applier = frmApplyTemplate::instance();
    ASSERT_TRUE(applier);
    ASSERT_TRUE(applier->windowHandle());
    EXPECT_EQ(applier->windowHandle()->transientParent(), w->windowHandle()) << "owned by the main window";
    EXPECT_EQ(applier->windowTitle(), "Apply template to selected images");
    EXPECT_EQ(applier->optKeepOriginalIPTC.value(), 1);
    EXPECT_EQ(applier->txtTemplate->toPlainText(), "Template in use: Caption\n$addafter/x/");
}

TEST_F(TemplateWindowsTest, aQuickCaptionRunAddsTheTextToEveryMarkedImage)
{
    addImage("x.jpg", "X");
    addImage("y.jpg");
    onTemplates("insert into Templates (Name,Status) values('Sport','1');");
    for (const char* f : {"x.jpg", "y.jpg"})
        queryColumn(QStringLiteral("update Images set CheckMark='12/1/2011 9:00:00 AM' where File='%1';").arg(f));
    resultOf({"x.jpg", "y.jpg"});
    CurrentSearch().results.ResultCheckMarks = {"12/1/2011 9:00:00 AM", "12/1/2011 9:00:00 AM"};
    page->ShowResultsPage();
    writeSettings("[Configuration]\nConfirmProcess=0\n");

    frmApplyTemplate* applier = quickCaption(" (c) AFP");
    ASSERT_TRUE(applier);
    applier->cmdOK_Click();
    EXPECT_EQ(applier->lblStatus->text(), "2 images processed");
    EXPECT_EQ(readFile("x.jpg").Caption, "X (c) AFP");
    EXPECT_EQ(readFile("x.jpg").XmpCaption, "X (c) AFP");
    EXPECT_EQ(readFile("y.jpg").Caption, "(c) AFP");
    EXPECT_EQ(readFile("y.jpg").XmpCaption, "(c) AFP");
    EXPECT_EQ(queryColumn("select Caption from Images order by File;"), QStringList({"X (c) AFP", "(c) AFP"}));
}

} // namespace
