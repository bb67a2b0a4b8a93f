// What the keyword catalogue window needs of the main window and of the metadata editor, as two
// small interfaces. The main window and the editor install their real sides when they are
// built; tests and the test tools install fakes. With none installed, the window behaves as if
// neither window were there.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

class KeywordCatalogMainWindow {
public:
    virtual ~KeywordCatalogMainWindow() = default;
    // The window that owns the catalogue window when the main window opens it.
    virtual QWidget* window() = 0;
    // Puts the text in the search box and runs the search, as the Search button does.
    virtual void search(const QString& text) = 0;
};

class KeywordCatalogEditor {
public:
    virtual ~KeywordCatalogEditor() = default;
    // Whether the metadata editor is open and shown; asking never opens or loads it.
    virtual bool shown() const = 0;
    // The editor's keyword list, in order.
    virtual QStringList keywords() const = 0;
    // Appends one item at the end of the keyword list.
    virtual void addKeyword(const QString& keyword) = 0;
    // Rebuilds the keywords field from the list.
    virtual void updateKeywordsField() = 0;
};

// The installed sides (not owned), or nullptr.
KeywordCatalogMainWindow* KeywordCatalogMain();
void SetKeywordCatalogMain(KeywordCatalogMainWindow* main);
KeywordCatalogEditor* KeywordCatalogEditorSide();
void SetKeywordCatalogEditor(KeywordCatalogEditor* editor);
