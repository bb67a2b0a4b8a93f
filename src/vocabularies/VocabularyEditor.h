// What the vocabulary windows (code chooser, TGM browser, value lists and their editor) and the
// code display need of the metadata editor, as one small interface. The editor installs its
// side when it is built; tests and the vocab_script tool install a fake. With none installed,
// the windows work on nothing and write nothing into an editor.
//
// Also the two application-wide values the editor sets before it shows one of these windows.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class QComboBox;
class QTextEdit;
class QWidget;

// The field index whose value list or vocabulary window was opened last (the list button's
// index, 166 for the button beside the keyword list, or a code link's 47, 51, 52, 57, 951).
// Each window copies what it serves when it opens; a later change never redirects it.
extern qint16 CurrentField;
// 1 (TGM I, keywords) or 2 (TGM II, scene field).
extern qint16 SelectedTgm;

// The rich views of the editor that the code display and the chooser compose.
enum class EditorCodeView { SubjectCodes, Genres, Scenes, SubjectTerms };

// Where a list button stands, in twips: the editor window's place, the place of the first panel
// frame inside it, and the button's place and height inside that frame.
struct ListButtonPlace {
    int editorLeft = 0, editorTop = 0;
    int frameLeft = 0, frameTop = 0;
    int buttonLeft = 0, buttonTop = 0, buttonHeight = 0;
};

class VocabularyEditor {
public:
    virtual ~VocabularyEditor() = default;
    // The editor window, owner of the modeless vocabulary windows.
    virtual QWidget* window() = 0;
    // Whether the editor is loaded and visible; asking never loads it.
    virtual bool shown() const = 0;

    virtual QString fieldText(int index) const = 0;
    // Writes the field's text box, running the editor's change handling (mirrored fields).
    virtual void setFieldText(int index, const QString& text) = 0;
    virtual void setFieldVisible(int index, bool visible) = 0;
    // The caption of the field's label.
    virtual QString fieldLabel(int index) const = 0;
    // The rich view laid over field 47, 51 or 52, or the subject-term view; read-only means locked.
    virtual QTextEdit* codeView(EditorCodeView view) = 0;

    virtual QStringList keywords() const = 0;
    virtual void setKeywords(const QStringList& keywords) = 0;
    // The hidden list of the subject terms (names of the codes of field 47).
    virtual QStringList subjectTerms() const = 0;
    virtual void setSubjectTerms(const QStringList& terms) = 0;
    virtual QStringList supplementalCategories() const = 0;
    virtual void addSupplementalCategory(const QString& category) = 0;
    // Rebuilds the keywords field from the keyword list and the subject terms.
    virtual void updateKeywordsField() = 0;

    // The status line at the foot of the editor.
    virtual void setStatus(const QString& text, const QColor& colour) = 0;
    // The caption of a thesaurus link (0 TGM I, 2 TGM II).
    virtual QString tgmLinkCaption(int index) const = 0;
    virtual ListButtonPlace listButtonPlace(int index) const = 0;
    // Gives the editor window the focus (a vocabulary window closed).
    virtual void focusEditor() = 0;
};

// The installed side (not owned), or nullptr.
VocabularyEditor* VocabularyEditorSide();
void SetVocabularyEditor(VocabularyEditor* editor);

// The codes of a field's text: cut at every ";", each piece trimmed of spaces; a trailing piece
// that is empty after trimming is dropped (empty pieces elsewhere stay, and are never shown).
QStringList FieldCodes(const QString& text);

// What the chooser and the browser share: a search box's list, and recording a search in it
// (newest first, at most ten, a repeated text moved to the top).
QStringList ComboItems(const QComboBox* box);
void RecordSearch(QComboBox* box, const QString& text);
// The editor's window, which owns the vocabulary windows; nullptr without an editor side.
QWidget* VocabularyEditorWindow();
