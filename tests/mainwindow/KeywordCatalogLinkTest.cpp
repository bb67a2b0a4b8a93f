// The keyword catalogue from the real main window and editor: F6, F7 and the search link open
// it owned by the main window, the editor's link opens it without owner, OK hands keywords to
// the editor's list and field or to the main window's search, and the window stays usable
// while the editor keeps the main window disabled.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

#include "common/EditorSession.h"
#include "common/KeywordCatalogFlags.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "editor/frmEditIPTC.h"
#include "formats/ImageMetadata.h"
#include "localisation/LanguageFile.h"
#include "mainwindow/frmMarbotane.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"
#include "vocabularies/KeywordCatalogFiles.h"
#include "vocabularies/frmKeywordCatalog.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

// Copies the shipped English language file and the sample keyword catalogue into the temporary
// program folder, loads a main window on it, and sets the editor session to a.jpg in slot 0.
class KeywordCatalogLinkTest : public ProgramFolderTest {
protected:
    KeywordCatalogLinkTest()
    {
        // The settings globals and both catalogue mode flags start cleared, so each test sees only
        // what its own command sets.
        ResetSettingsVariables();
        KCEditMode = KCSearchMode = false;
        for (const char* file : {"/data/Marbotane-Language/English.xml",
                                 "/data/Controlled Vocabularies/Keyword Catalog/English (sample).db"}) {
            // Only the part after /data/ is kept, so each file lands at the same relative place
            // inside the program folder.
            QFile shipped(QStringLiteral(MARBOTANE_SOURCE_DIR) + QLatin1String(file));
            shipped.open(QIODevice::ReadOnly);
            folder.write(QString::fromUtf8(file).mid(QStringLiteral("/data/").size()), shipped.readAll());
        }
        main = std::make_unique<frmMarbotane>();
        main->Form_Load();
        // These session globals are set before any test opens the editor: empty metadata, no
        // template mode, and a.jpg in the program folder at slot 0.
        CurrentImageMetadata() = ImageMetadata();
        TemplateEditMode = false;
        EditedImageFolder = folder.path();
        EditedImageFile = QStringLiteral("a.jpg");
        EditedImageSlot = 0;
    }
    // Teardown runs in this order: the catalogue window held by instance(), then the editor if it
    // still exists, then the main window, then the settings and the language texts. Because editor
    // is a QPointer, it is null once the editor has been destroyed elsewhere, so the editor is
    // never deleted twice.
    ~KeywordCatalogLinkTest() override
    {
        delete frmKeywordCatalog::instance();
        if (editor)
            delete editor.data();
        main.reset();
        ResetSettingsVariables();
        LanguageTexts::clear();
    }
    // Checks a top-level term as the user does.
    void check(frmKeywordCatalog* w, const QString& term)
    {
        // Only the root's direct children are searched, by exact text in column 0. Each match is
        // checked and its handler is called as a click would call it; a term that is not found
        // changes nothing.
        QTreeWidgetItem* root = w->RootNode();
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == term) {
                frmKeywordCatalog::SetChecked(root->child(i), true);
                w->treeTerms_NodeCheck(root->child(i));
            }
    }

    ScriptedUi ui;
    std::unique_ptr<frmMarbotane> main;
    // A QPointer, so teardown can tell whether the editor has already been destroyed.
    QPointer<frmEditIPTC> editor;
};

TEST_F(KeywordCatalogLinkTest, theMainWindowsCommandsOpenTheWindowOwnedByIt)
{
    // Each command that opens the catalogue, with the edit and search mode flags it is expected to
    // leave set.
    struct Case {
        const char* name;
        std::function<void()> open;
        bool edit, search;
    } cases[] = {
        {"F6", [this] { main->mnuUseKeywordCatalog->trigger(); }, false, false},
        {"F7", [this] { main->mnuEditKeywordCatalog->trigger(); }, true, false},
        {"link", [this] { emit main->lblUseKeywordCatalog->clicked(); }, true, true},
    };
    for (const Case& c : cases) {
        // The commands must be enabled before every case, so opening and closing an earlier case
        // must leave them usable.
        EXPECT_TRUE(main->mnuUseKeywordCatalog->isEnabled());
        EXPECT_TRUE(main->lblUseKeywordCatalog->isEnabled());
        c.open();
        QPointer<frmKeywordCatalog> w = frmKeywordCatalog::instance();
        ASSERT_TRUE(w) << c.name;
        EXPECT_TRUE(w->isVisible()) << c.name;
        // The main window's handle is the catalogue's transient parent, which is how ownership by
        // the main window shows.
        EXPECT_EQ(w->windowHandle()->transientParent(), main->windowHandle()) << c.name;
        EXPECT_EQ(KCEditMode, c.edit) << c.name;
        EXPECT_EQ(KCSearchMode, c.search) << c.name;
        // Cancel and then delete, so the next case's instance() is the window made by its own
        // command.
        w->cmdCancel_Click();
        delete w.data();
    }
}

TEST_F(KeywordCatalogLinkTest, okInSearchModeSearchesTheMainWindowAndCloses)
{
    emit main->lblUseKeywordCatalog->clicked();
    frmKeywordCatalog* w = frmKeywordCatalog::instance();
    ASSERT_NE(w, nullptr);
    // optEditOrUse is set to 1 before any term is chosen.
    w->optEditOrUse->setValue(1);
    check(w, QStringLiteral("Organisms"));
    w->treeSelectedKeywords->topLevelItem(0)->setSelected(true);
    // Double-clicking the selected keyword sends it to the main window's search box.
    w->treeSelectedKeywords_DblClick();
    EXPECT_EQ(main->lstTxtSearch->currentText(), QStringLiteral("Organisms"));
    // The guard lets the check pass whether OK deletes the window or only hides it.
    QPointer<frmKeywordCatalog> guard(w);
    w->cmdOK_Click();
    EXPECT_FALSE(guard && guard->isVisible());
}

TEST_F(KeywordCatalogLinkTest, theEditorsLinkAddsKeywordsToItsListAndField)
{
    // Opening the editor disables the main window.
    editor = frmEditIPTC::Open(main.get());
    ASSERT_TRUE(editor);
    EXPECT_FALSE(main->isEnabled());
    editor->lstKeywords->addItem(QStringLiteral("ORGANISMS"));
    emit editor->lblUseKeywordCatalog[0]->clicked();
    frmKeywordCatalog* w = frmKeywordCatalog::instance();
    ASSERT_NE(w, nullptr);
    // Opened from the editor, the catalogue has no transient parent and takes input even though
    // the main window is disabled.
    EXPECT_EQ(w->windowHandle()->transientParent(), nullptr);
    EXPECT_TRUE(w->isEnabled());
    check(w, QStringLiteral("Organisms"));
    // CtrlDown is set for the second check only.
    w->CtrlDown = true;
    check(w, QStringLiteral("Natural phenomena"));
    w->cmdOK_Click();
    // The list already held ORGANISMS, so checking Organisms added no second entry. The field
    // joins the two keywords with "; ", and the list ends with two items.
    EXPECT_EQ(editor->txtIPTC[6]->text(), QStringLiteral("ORGANISMS; Natural phenomena"));
    EXPECT_EQ(editor->lstKeywords->count(), 2);
}

TEST_F(KeywordCatalogLinkTest, withoutAnEditorOkRefusesAndMakesNone)
{
    main->mnuUseKeywordCatalog->trigger();
    frmKeywordCatalog* w = frmKeywordCatalog::instance();
    ASSERT_NE(w, nullptr);
    check(w, QStringLiteral("Organisms"));
    // With no editor open, OK beeps once, shows the EditMetadataBefore text in the catalogue's
    // status, opens no editor and leaves the main window enabled.
    w->cmdOK_Click();
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_EQ(w->StatusText(), Txt(QStringLiteral("Messages/EditMetadataBefore")));
    EXPECT_EQ(frmEditIPTC::instance(), nullptr);
    EXPECT_TRUE(main->isEnabled());
}

} // namespace
