// The editor's side of the vocabulary windows: its code views, subject terms and keywords, the
// code chooser writing into its fields, and the value list dropped below its list buttons.
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTextEdit>
#include <QToolButton>

#include "EditorFixture.h"
#include "catalogue/SqliteAccess.h"
#include "localisation/ControlledVocabularies.h"
#include "platform/ProfileFile.h"
#include "vocabularies/NewsCodes.h"
#include "vocabularies/frmCodes.h"
#include "vocabularies/frmPopupList.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

// Each test reads the vocabularies from the source tree through a link in the temporary program
// folder, loaded before the test starts. The destructor deletes the chooser and value-list
// singletons and resets the options before loading again, so no window or setting carries into the
// next test.
class EditorVocabularyTest : public EditorFixture {
protected:
    EditorVocabularyTest()
    {
        // A link rather than a copy, so a test can remove it and link it again.
        QFile::link(QStringLiteral(MARBOTANE_SOURCE_DIR "/data/Controlled Vocabularies"), folder.file(QStringLiteral("Controlled Vocabularies")));
        LoadControlledVocabularies();
    }
    ~EditorVocabularyTest() override
    {
        delete frmCodes::instance();
        delete frmPopupList::instance(false);
        ResetSettingsVariables();
        LoadControlledVocabularies();
    }
    // Adds a template row named t holding the given subject codes and keywords, then opens the
    // editor in template mode on it. The database handle is released before the editor opens the
    // same file.
    frmEditIPTC& openTemplate(const QString& subjectCodes, const QString& keywords)
    {
        QString error;
        DbHandle db = SQLITE_OpenDB(ProgramPaths::templatesDbPath(), error, DbOpenMode::Create);
        SqlResult r;
        // SqlQuoted makes each list one quoted SQL text, semicolons included; the insert is
        // expected to return 0.
        EXPECT_EQ(SQLITE_ExecuteDB(db.get(), QStringLiteral("insert into Templates (Name, CoreSubjectCode, Keywords) values ('t', %1, %2);")
                                                  .arg(SqlQuoted(subjectCodes), SqlQuoted(keywords)), r), 0);
        db.reset();
        TemplateEditMode = true;
        TemplateEditName = QStringLiteral("t");
        return open();
    }
};

TEST_F(EditorVocabularyTest, loadedSubjectCodesShowTheirNamesAndTerms)
{
    ASSERT_FALSE(SubjectCodeRoot.isNull());
    // The codes come back sorted, 04000000 before 11000000, each known code followed by its name
    // in braces; 99999999 has no name and its run ends red. The keyword "politics" equals a term
    // and is kept out of the keyword list, while "Politics" stays.
    frmEditIPTC& w = openTemplate(QStringLiteral("11000000; 04000000; 99999999"), QStringLiteral("politics; Politics"));
    EXPECT_EQ(w.rtfSubjectCodes->toPlainText(), "04000000 {economy, business and finance}; 11000000 {politics}; 99999999 ");
    EXPECT_EQ(RunsOf(w.rtfSubjectCodes).last().colour, CodeRed);
    EXPECT_FALSE(w.rtfSubjectCodes->isReadOnly());
    EXPECT_EQ(items(w.lstAddSubjectTermsInKeywords), (QStringList{"economy, business and finance", "politics"}));
    EXPECT_EQ(items(w.lstKeywords), QStringList{"Politics"});
}

// A language load only asks for the vocabularies: the editor reads them as it opens.
TEST_F(EditorVocabularyTest, theEditorReadsTheVocabulariesALanguageLoadOnlyAskedFor)
{
    const QString vocabularies = folder.file(QStringLiteral("Controlled Vocabularies"));
    QFile::remove(vocabularies);
    LoadControlledVocabularies();
    // With the link gone the load leaves no subject tree, so any names seen after opening were
    // read by the editor itself.
    ASSERT_TRUE(SubjectCodeRoot.isNull());
    ASSERT_TRUE(QFile::link(QStringLiteral(MARBOTANE_SOURCE_DIR "/data/Controlled Vocabularies"), vocabularies));
    RequestControlledVocabularies();
    frmEditIPTC& w = openTemplate(QStringLiteral("11000000"), QString());
    for (int link : {0, 1, 2, 4})
        EXPECT_TRUE(ControlEnabled(w.lblCodes[link])) << link;
    EXPECT_EQ(w.rtfSubjectCodes->toPlainText(), "11000000 {politics}");
    EXPECT_EQ(items(w.lstAddSubjectTermsInKeywords), QStringList{"politics"});
}

TEST_F(EditorVocabularyTest, chooserOkWritesTheFieldItsViewAndItsList)
{
    frmEditIPTC& w = openTemplate(QStringLiteral("01001000; 99999999"), QString());
    EXPECT_EQ(ui.beeps(), 0);
    // With the unknown 99999999 in field 47, opening the chooser beeps once. Checking 04000000 and
    // pressing OK keeps 01001000 and drops 99999999. It also makes the view read-only and puts the
    // names into field 6 and into value list M47.
    OpenCodeChooser(47);
    frmCodes* chooser = frmCodes::instance();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(chooser->windowTitle(), w.lblTxtIPTC[47]->text());
    chooser->nodeByKey(QStringLiteral("S04000000"))->setCheckState(0, Qt::Checked);
    chooser->cmdOK_Click();
    EXPECT_EQ(w.txtIPTC[47]->text(), "01001000; 04000000");
    EXPECT_EQ(w.rtfSubjectCodes->toPlainText(), "01001000 {archaeology}; 04000000 {economy, business and finance}");
    EXPECT_TRUE(w.rtfSubjectCodes->isReadOnly());
    EXPECT_EQ(w.txtIPTC[6]->text(), "archaeology; economy, business and finance");
    EXPECT_EQ(ProfileFile(ProgramPaths::popupListsPath()).readString("M47", "T1"), "archaeology; economy, business and finance");
}

TEST_F(EditorVocabularyTest, valueListDropsBelowItsButtonAndFillsTheField)
{
    ProfileFile(ProgramPaths::popupListsPath()).writeString("M18", "C1", "Jane Doe");
    frmEditIPTC& w = open();
    PopupListButtonClick(35);
    frmPopupList* list = frmPopupList::instance(false);
    ASSERT_TRUE(list && list->isVisible());
    const QRect editor = GeometryTwips(&w), frame = GeometryTwips(w.FrameIPTC[0]), button = GeometryTwips(w.cmdPopupList[35]);
    // Worked example: an editor at y 2000 twips, a frame at 1000 and a button at 600 with height
    // 300 put the list at 2000 + 1000 + 600 + 300 + 400 = 4300 twips, which Twips turns into
    // pixels.
    EXPECT_EQ(list->pos(), QPoint(Twips(editor.x() + frame.x() + button.x()),
                                  Twips(editor.y() + frame.y() + button.y() + button.height() + 400)));
    list->PopupList->setCurrentRow(0);
    list->PopupList_Click();
    EXPECT_EQ(w.txtIPTC[35]->text(), "Jane Doe");
    EXPECT_FALSE(list->isVisible());
}

} // namespace
