// The windows the editor opens beside its fields: which button or link opens which picker on
// which field, and, with the real windows, the value lists the editor's lists fill, the list
// editor from the right button, the chooser and the browser, and the code views giving way.
#include <QGroupBox>
#include <QFocusEvent>
#include <QListWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include "EditorFixture.h"
#include "editor/EditorPickers.h"
#include "localisation/ControlledVocabularies.h"
#include "vocabularies/PopupLists.h"
#include "vocabularies/VocabularyEditor.h"
#include "vocabularies/frmCodes.h"
#include "vocabularies/frmEditPopupList.h"
#include "vocabularies/frmPopupList.h"
#include "vocabularies/frmTreeTGM.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

class RecordingPickers final : public EditorPickers {
public:
    void showValueList(qint16 field, bool rightButton) override
    {
        calls << QStringLiteral("list %1%2").arg(field).arg(rightButton ? " right" : "");
    }
    void openListEditor() override { calls << QStringLiteral("list editor"); }
    void openCodeChooser(qint16 field) override { calls << QStringLiteral("chooser %1").arg(field); }
    void openTgmBrowser(qint16 tgm) override { calls << QStringLiteral("tgm %1").arg(tgm); }
    void openKeywordCatalog() override { calls << QStringLiteral("catalogue"); }
    QStringList calls;
};

class EditorPickersTest : public EditorFixture {
protected:
    EditorPickersTest()
    {
        QFile::link(QStringLiteral(MARBOTANE_SOURCE_DIR "/data/Controlled Vocabularies"), folder.file(QStringLiteral("Controlled Vocabularies")));
        LoadControlledVocabularies();
    }
    ~EditorPickersTest() override
    {
        SetEditorPickers(nullptr);
        delete frmCodes::instance();
        delete frmTreeTGM::instance();
        delete frmEditPopupList::instance(false);
        delete frmPopupList::instance(false);
        ResetSettingsVariables();
        LoadControlledVocabularies();
    }
    // The entries the value list shows after a left click on a field's button.
    QStringList valueList(frmEditIPTC& w, int field)
    {
        HidePopupList();
        w.cmdPopupList_MouseDown(field, 1);
        w.cmdPopupList_Click(field);
        frmPopupList* list = frmPopupList::instance(false);
        return list && list->isVisible() ? items(list->PopupList) : QStringList{"<hidden>"};
    }
};

TEST_F(EditorPickersTest, eachButtonAndLinkOpensItsPickerOnItsField)
{
    RecordingPickers pickers;
    SetEditorPickers(&pickers);
    frmEditIPTC& w = open();
    for (int i = 0; i <= 6; ++i)
        w.lblCodes_Click(i);
    for (int i : w.lblTGM.indexes())
        w.lblTGM[i]->clicked();
    w.lblUseKeywordCatalog[1]->clicked();
    EXPECT_EQ(pickers.calls, (QStringList{"chooser 47", "chooser 52", "chooser 51", "chooser 47", "chooser 57", "chooser 951",
                                          "tgm 1", "tgm 1", "tgm 2", "catalogue"}));
    EXPECT_EQ(SelectedTgm, 2);

    // The mouse: a left click shows the list, a right click the edit menu; the item opens the
    // list editor.
    pickers.calls.clear();
    QTest::mouseClick(w.cmdPopupList[166], Qt::LeftButton);
    QTest::mouseClick(w.cmdPopupList[18], Qt::RightButton);
    EXPECT_EQ(CurrentField, 18);
    w.PopupMenuEditList->trigger();
    EXPECT_EQ(pickers.calls, (QStringList{"list 166", "list 18 right", "list editor"}));
}

TEST_F(EditorPickersTest, valueListsShowWhatTheListsAndFieldsRemembered)
{
    frmEditIPTC& w = open();
    w.rtfKeyword->setPlainText("night");
    w.cmdAddKeyword_Click();
    w.rtfKeyword->setPlainText("Paris");
    w.cmdAddKeyword_Click();
    EXPECT_EQ(valueList(w, 166), (QStringList{"Paris", "night"}));
    EXPECT_EQ(valueList(w, 6), (QStringList{"Paris", "night"}));

    // Twins share one list: a value left in 35 is offered under 18 and 71.
    w.txtIPTC[35]->setText("Jane Doe");
    w.txtIPTC_LostFocus(35);
    for (int field : {18, 35, 71})
        EXPECT_EQ(valueList(w, field), QStringList{"Jane Doe"}) << field;
    // A second click on a button closes the open list.
    w.cmdPopupList_Click(71);
    EXPECT_FALSE(frmPopupList::instance()->isVisible());

    // 77 offers the terms of the subject-code list and writes the code.
    WritePopupList(SubjectCodeList, {{"politics"}, {"11000000"}});
    EXPECT_EQ(valueList(w, 77), QStringList{"politics"});
    frmPopupList* list = frmPopupList::instance();
    list->PopupList->setCurrentRow(0);
    list->PopupList_Click();
    EXPECT_EQ(w.txtIPTC[47]->text(), "11000000");
    EXPECT_EQ(w.rtfSubjectCodes->toPlainText(), "11000000 {politics}");

    // A keyword chosen from the list joins the keyword list once.
    valueList(w, 166);
    list->PopupList->setCurrentRow(1);
    list->PopupList_Click();
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(w.lblStatus->text(), Txt("Messages/AlreadyInList"));
    EXPECT_EQ(w.lblStatus->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // The right button: one menu item naming the field, which opens the list editor on M6.
    HidePopupList();
    const QString item = Txt("Interface/EditPopupList") + ": " + w.lblTxtIPTC[6]->text();
    ui.chooseMenuItem(item);
    w.cmdPopupList_MouseDown(166, 2);
    w.cmdPopupList_Click(166);
    ASSERT_EQ(ui.dialogs().size(), 1);
    EXPECT_EQ(ui.dialogs().last().items, QStringList{item});
    frmEditPopupList* editor = frmEditPopupList::instance(false);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(items(editor->PopupList), (QStringList{"Paris", "night"}));
    EXPECT_FALSE(frmPopupList::instance()->isVisible());
}

TEST_F(EditorPickersTest, linksOpenTheRealWindowsOnTheirField)
{
    frmEditIPTC& w = open();
    w.lblCodes[4]->clicked();
    ASSERT_NE(frmCodes::instance(), nullptr);
    EXPECT_EQ(frmCodes::instance()->windowTitle(), w.lblTxtIPTC[57]->text());
    // A second link meanwhile leaves the open chooser on its field.
    w.lblCodes_Click(0);
    EXPECT_EQ(frmCodes::instance()->windowTitle(), w.lblTxtIPTC[57]->text());
    frmCodes::instance()->nodeByKey("SDE")->setCheckState(0, Qt::Checked);
    frmCodes::instance()->cmdOK_Click();
    EXPECT_EQ(w.txtIPTC[57]->text(), "DE");
    EXPECT_EQ(w.txtIPTC[56]->text(), "GERMANY");

    // TGM I from the keywords panel: the ticked term joins the keyword list and its field.
    w.rtfKeyword->setPlainText("birds");
    w.cmdAddKeyword_Click();
    w.lblTGM[0]->clicked();
    frmTreeTGM* browser = frmTreeTGM::instance();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->windowTitle(), w.lblTGM[0]->text());
    QTreeWidgetItem* section = nullptr;
    for (QTreeWidgetItemIterator it(browser->treeTGMSections); *it; ++it)
        if ((*it)->parent() && (*it)->text(0) == "E")
            section = *it;
    ASSERT_NE(section, nullptr);
    browser->treeTGMSections_NodeClick(section);
    QAbstractItemModel* terms = browser->treeTGM->model();
    for (int i = 0; i < terms->rowCount(); ++i)
        if (terms->index(i, 0).data().toString() == "Eagles") {
            browser->treeTGM_MouseDown();
            terms->setData(terms->index(i, 0), Qt::Checked, Qt::CheckStateRole);
            browser->treeTGM_MouseUp();
        }
    browser->cmdOK_Click();
    EXPECT_EQ(items(w.lstKeywords), (QStringList{"birds", "Eagles"}));
    EXPECT_EQ(w.txtIPTC[6]->text(), "birds; Eagles");
}

TEST_F(EditorPickersTest, anUnlockedCodeViewGivesWayToItsTextBox)
{
    frmEditIPTC& w = open();
    w.show();
    w.txtIPTC[47]->setText("11000000");
    w.DisplayNewsCodes(47);
    w.txtIPTC[52]->setText("011000; 999999");
    w.DisplayNewsCodes(52);
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(w.rtfSubjectCodes, &in);
    QCoreApplication::sendEvent(w.rtfScenes, &in);
    EXPECT_TRUE(ControlVisible(w.rtfSubjectCodes));
    EXPECT_FALSE(ControlVisible(w.txtIPTC[47]));
    EXPECT_FALSE(ControlVisible(w.rtfScenes));
    EXPECT_TRUE(ControlVisible(w.txtIPTC[52]));
    EXPECT_EQ(w.txtIPTC[52]->text(), "011000; 999999");
}

} // namespace
