// The editor tests' fixture: a program folder with the English language file, an empty
// catalogue and templates database, the main window as the editor's owner, and the settings
// at their defaults.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QListWidget>
#include <QGroupBox>
#include <QPointer>
#include <QTreeWidget>

#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/EditorSession.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "editor/frmEditIPTC.h"
#include "formats/ImageMetadata.h"
#include "formats/XmlDocument.h"
#include "localisation/LanguageFile.h"
#include "mainwindow/frmMarbotane.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"


// Gives every integer from from to to, both ends included: Range(3, 5) is {3, 4, 5}, and from
// greater than to gives an empty list.
inline QList<int> Range(int from, int to)
{
    QList<int> r;
    for (int i = from; i <= to; ++i)
        r << i;
    return r;
}

// Each test gets a fresh program folder, settings and editor globals, so no test sees what an
// earlier one left behind.
class EditorFixture : public ProgramFolderTest {
protected:
    EditorFixture()
    {
        ResetSettingsVariables();
        SetXmpNamespaceDeclarations();
        // The English language file is copied from the source tree into the program folder before
        // LoadLanguageFile runs below.
        QFile english(QStringLiteral(MARBOTANE_SOURCE_DIR "/data/Marbotane-Language/English.xml"));
        english.open(QIODevice::ReadOnly);
        folder.write("Marbotane-Language/English.xml", english.readAll());
        main = std::make_unique<frmMarbotane>();
        LoadLanguageFile();
        CatalogueDbPath = ProgramPaths::defaultCatalogueDbPath();
        CreateCatalogueDatabase(CatalogueDbPath);
        CreateTemplatesDatabase(ProgramPaths::templatesDbPath());
        // These globals describe the image the editor will open: blank metadata, not a template,
        // and a.jpg in slot 0 of the folder. Tests that need another file change EditedImageFile
        // before calling open().
        CurrentImageMetadata() = ImageMetadata();
        TemplateEditMode = false;
        EditedImageFolder = folder.path();
        EditedImageFile = QStringLiteral("a.jpg");
        EditedImageSlot = 0;
    }
    ~EditorFixture() override
    {
        // The QPointer is null once the editor has deleted itself, so it is deleted here only
        // while it still exists. The editor goes before main, its owner.
        if (editor)
            delete editor.data();
        main.reset();
        // Hooks, the injected XML parser failure, settings and language texts are process-wide, so
        // they are reset here.
        EditorHooks() = {};
        InjectXmlParserFailure(0);
        ResetSettingsVariables();
        LanguageTexts::clear();
    }
    frmEditIPTC& open()
    {
        // The returned reference stays valid only while the editor lives; a test that closes it
        // must not use the reference again.
        editor = frmEditIPTC::Open(main.get());
        return *editor;
    }
    frmEditIPTC& openTemplate(const QString& name)
    {
        // The mode and name are set before open() so that the editor opens the template. Single
        // quotes are doubled, so O'Brien becomes O''Brien.
        TemplateEditMode = true;
        TemplateEditName = QString(name).replace(u'\'', QStringLiteral("''"));
        return open();
    }
    void close()
    {
        if (editor)
            delete editor.data();
    }
    // Runs statements on a database of the program folder.
    void exec(const QString& path, const QString& sql)
    {
        QString error;
        // Create mode makes the database file if it is missing. A failed open or statement fails
        // the test and returns at once.
        DbHandle db = SQLITE_OpenDB(path, error, DbOpenMode::Create);
        ASSERT_TRUE(db) << error.toStdString();
        SqlResult r;
        ASSERT_EQ(SQLITE_ExecuteDB(db.get(), sql, r), 0) << r.DbErrorText.toStdString();
    }
    // The first row a query gives, by column name; empty when there is none.
    QMap<QString, QString> firstRow(const QString& path, const QString& sql)
    {
        QString error;
        DbHandle db = SQLITE_OpenDB(path, error);
        SqlResult r;
        QMap<QString, QString> row;
        // Row 0 of the result holds the column names and row 1 the first data row. A query giving
        // City, Paris yields {"City": "Paris"}. A failed open or query gives an empty map.
        if (db && SQLITE_ExecuteDB(db.get(), sql, r) == 0 && r.ResultRowCount >= 1)
            for (int c = 0; c < r.ResultColCount; ++c)
                row.insert(r.value(c, 0), r.value(c, 1));
        return row;
    }
    // A template row with the given columns.
    void addTemplate(const QString& name, const QList<std::pair<QString, QString>>& columns)
    {
        // Name always comes first. With ("t", {{"City", "Paris"}}) the statement is: insert into
        // Templates (Name,City) values, followed by the two SqlQuoted values.
        QStringList names{QStringLiteral("Name")}, values{SqlQuoted(name)};
        for (const auto& [column, value] : columns) {
            names << column;
            values << SqlQuoted(value);
        }
        exec(ProgramPaths::templatesDbPath(),
             QStringLiteral("insert into Templates (%1) values (%2);").arg(names.join(u','), values.join(u',')));
    }
    QStringList nodeKeys() const
    {
        QStringList keys;
        // Keys come in the tree iterator's order: each item before its children, parents top to
        // bottom. An editor must be open.
        for (QTreeWidgetItemIterator it(editor->treePanels); *it; ++it)
            keys << frmEditIPTC::NodeKey(*it);
        return keys;
    }
    // The frames shown, by index.
    QList<int> shownFrames() const
    {
        QList<int> shown;
        // Indexes are taken from FrameIPTC itself, so gaps in its numbering stay as they are.
        for (int i : editor->FrameIPTC.indexes())
            if (ControlVisible(editor->FrameIPTC[i]))
                shown << i;
        return shown;
    }
    int frameOf(QWidget* control) const { return editor->FrameIPTC.indexOf(control->parentWidget()); }
    // The texts of a list's items, first to last.
    static QStringList items(const QListWidget* list)
    {
        QStringList r;
        for (int i = 0; i < list->count(); ++i)
            r << list->item(i)->text();
        return r;
    }

    ScriptedUi ui;
    std::unique_ptr<frmMarbotane> main;
    QPointer<frmEditIPTC> editor;
};
