// The editor tests' fixture: a program folder with the English language file, an empty
// catalogue and templates database, the main window as the editor's owner, and the settings
// at their defaults.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QTreeWidget>

#include "catalogue/Schemas.h"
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


inline QList<int> Range(int from, int to)
{
    QList<int> r;
    for (int i = from; i <= to; ++i)
        r << i;
    return r;
}

class EditorFixture : public ProgramFolderTest {
protected:
    EditorFixture()
    {
        ResetSettingsVariables();
        SetXmpNamespaceDeclarations();
        QFile english(QStringLiteral(MARBOTANE_SOURCE_DIR "/data/Marbotane-Language/English.xml"));
        english.open(QIODevice::ReadOnly);
        folder.write("Marbotane-Language/English.xml", english.readAll());
        main = std::make_unique<frmMarbotane>();
        LoadLanguageFile();
        CatalogueDbPath = ProgramPaths::defaultCatalogueDbPath();
        CreateCatalogueDatabase(CatalogueDbPath);
        CreateTemplatesDatabase(ProgramPaths::templatesDbPath());
        CurrentImageMetadata() = ImageMetadata();
        TemplateEditMode = false;
        EditedImageFolder = folder.path();
        EditedImageFile = QStringLiteral("a.jpg");
        EditedImageSlot = 0;
    }
    ~EditorFixture() override
    {
        if (editor)
            delete editor.data();
        main.reset();
        EditorHooks() = {};
        InjectXmlParserFailure(0);
        ResetSettingsVariables();
        LanguageTexts::clear();
    }
    frmEditIPTC& open()
    {
        editor = frmEditIPTC::Open(main.get());
        return *editor;
    }
    QStringList nodeKeys() const
    {
        QStringList keys;
        for (QTreeWidgetItemIterator it(editor->treePanels); *it; ++it)
            keys << frmEditIPTC::NodeKey(*it);
        return keys;
    }
    // The frames shown, by index.
    QList<int> shownFrames() const
    {
        QList<int> shown;
        for (int i : editor->FrameIPTC.indexes())
            if (ControlVisible(editor->FrameIPTC[i]))
                shown << i;
        return shown;
    }
    int frameOf(QWidget* control) const { return editor->FrameIPTC.indexOf(control->parentWidget()); }

    ScriptedUi ui;
    std::unique_ptr<frmMarbotane> main;
    QPointer<frmEditIPTC> editor;
};
