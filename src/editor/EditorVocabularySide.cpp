/*
 * Implements the vocabulary windows' VocabularyEditor interface by reading and writing the
 * controls of the open metadata editor, and installs that implementation together with the
 * editor's hook for hiding the value list. No member keeps the window: each call fetches it again
 * through frmEditIPTC::instance(). When there is no editor or the control is missing, getters
 * return empty text, an empty list or null, and setters do nothing. Places are reported in twips,
 * taken from the editor, its first panel and the field's value-list button.
 */
#include "editor/EditorVocabularySide.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTextEdit>
#include <QToolButton>

#include "editor/EditorText.h"
#include "editor/frmEditIPTC.h"
#include "vocabularies/NewsCodes.h"
#include "vocabularies/VocabularyEditor.h"
#include "vocabularies/frmPopupList.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

// Replaces the list's items with the given ones, in order; a missing list is skipped.
void SetItems(QListWidget* list, const QStringList& items)
{
    if (!list)
        return;
    list->clear();
    list->addItems(items);
}

class EditorSide final : public VocabularyEditor {
public:
    // Because every member looks the editor up again, the side never holds a pointer that could
    // outlive a closed editor.
    QWidget* window() override { return frmEditIPTC::instance(); }
    bool shown() const override
    {
        const frmEditIPTC* e = frmEditIPTC::instance();
        return e && e->isVisible();
    }
    QString fieldText(int index) const override
    {
        const frmEditIPTC* e = frmEditIPTC::instance();
        // A field number with no box in txtIPTC reads as empty, the same as a missing editor.
        const TextBox* box = e ? e->txtIPTC[index] : nullptr;
        return box ? box->text() : QString();
    }
    void setFieldText(int index, const QString& text) override
    {
        if (frmEditIPTC* e = frmEditIPTC::instance(); e && e->txtIPTC[index])
            e->txtIPTC[index]->setText(text);
    }
    void setFieldVisible(int index, bool visible) override
    {
        if (frmEditIPTC* e = frmEditIPTC::instance(); e && e->txtIPTC[index])
            e->txtIPTC[index]->setVisible(visible);
    }
    QString fieldLabel(int index) const override
    {
        const frmEditIPTC* e = frmEditIPTC::instance();
        const ClickLabel* label = e ? e->lblTxtIPTC[index] : nullptr;
        return label ? label->text() : QString();
    }
    QTextEdit* codeView(EditorCodeView view) override
    {
        frmEditIPTC* e = frmEditIPTC::instance();
        if (!e)
            return nullptr;
        switch (view) {
        case EditorCodeView::SubjectCodes: return e->rtfSubjectCodes;
        case EditorCodeView::Genres: return e->rtfGenres;
        case EditorCodeView::Scenes: return e->rtfScenes;
        // Any view other than the three named ones gives the subject-term view.
        default: return e->rtfAddSubjectTermsInKeywords;
        }
    }
    QStringList keywords() const override
    {
        const frmEditIPTC* e = frmEditIPTC::instance();
        return ListItems(e ? e->lstKeywords : nullptr);
    }
    void setKeywords(const QStringList& keywords) override
    {
        if (frmEditIPTC* e = frmEditIPTC::instance())
            SetItems(e->lstKeywords, keywords);
    }
    QStringList subjectTerms() const override
    {
        const frmEditIPTC* e = frmEditIPTC::instance();
        return ListItems(e ? e->lstAddSubjectTermsInKeywords : nullptr);
    }
    void setSubjectTerms(const QStringList& terms) override
    {
        if (frmEditIPTC* e = frmEditIPTC::instance())
            SetItems(e->lstAddSubjectTermsInKeywords, terms);
    }
    QStringList supplementalCategories() const override
    {
        const frmEditIPTC* e = frmEditIPTC::instance();
        return ListItems(e ? e->lstSupplementalCategories : nullptr);
    }
    void addSupplementalCategory(const QString& category) override
    {
        if (frmEditIPTC* e = frmEditIPTC::instance(); e && e->lstSupplementalCategories)
            e->lstSupplementalCategories->addItem(category);
    }
    void updateKeywordsField() override
    {
        if (frmEditIPTC* e = frmEditIPTC::instance())
            e->UpdateKeywordsField();
    }
    void setStatus(const QString& text, const QColor& colour) override
    {
        frmEditIPTC* e = frmEditIPTC::instance();
        if (!e || !e->lblStatus)
            return;
        // As the editor's own handlers write it, so that their later colours still show.
        SetStatusText(e->lblStatus, text, colour);
    }
    QString tgmLinkCaption(int index) const override
    {
        const frmEditIPTC* e = frmEditIPTC::instance();
        const ClickLabel* link = e ? e->lblTGM[index] : nullptr;
        return link ? link->text() : QString();
    }
    ListButtonPlace listButtonPlace(int index) const override
    {
        ListButtonPlace place;
        const frmEditIPTC* e = frmEditIPTC::instance();
        if (!e)
            return place;
        // Each place is read with GeometryTwips. Parts that are absent (the editor, panel 0, or a
        // value-list button for this field) keep the defaults of ListButtonPlace.
        const QRect editor = GeometryTwips(e);
        place.editorLeft = editor.x();
        place.editorTop = editor.y();
        // All FrameIPTC panels are built on one rectangle, so panel 0's origin serves for
        // whichever panel is shown.
        if (const QWidget* frame = e->FrameIPTC[0]) {
            const QRect f = GeometryTwips(frame);
            place.frameLeft = f.x();
            place.frameTop = f.y();
        }
        if (const QToolButton* button = e->cmdPopupList[index]) {
            const QRect b = GeometryTwips(button);
            place.buttonLeft = b.x();
            place.buttonTop = b.y();
            place.buttonHeight = b.height();
        }
        return place;
    }
    void focusEditor() override
    {
        if (frmEditIPTC* e = frmEditIPTC::instance()) {
            // Activating the window and then focusing it returns keyboard input to the editor.
            e->activateWindow();
            e->setFocus();
        }
    }
};

} // namespace

void InstallEditorVocabularySide()
{
    // One static side serves the whole program; every call installs the same object again.
    static EditorSide side;
    SetVocabularyEditor(&side);
    // The editor's hooks get the value list's hide function, so the editor can close the list
    // itself.
    EditorHooks().hidePopupList = HidePopupList;
}

// The qualified name is needed here: inside this member, an unqualified DisplayNewsCodes would
// find the member itself and call it again.
void frmEditIPTC::DisplayNewsCodes(int Index) { ::DisplayNewsCodes(Index); }
