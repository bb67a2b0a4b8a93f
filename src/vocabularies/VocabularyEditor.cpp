/*
 * Holds the application-wide field and thesaurus selections and the installed editor side. It also
 * gives the helpers the vocabulary windows share: splitting a field's text into codes and keeping
 * a search box's history.
 */
#include "vocabularies/VocabularyEditor.h"

#include <QComboBox>

#include "search/ResultSet.h"

qint16 CurrentField = 0;
qint16 SelectedTgm = 1;

namespace {
VocabularyEditor* installedEditor = nullptr;
}

VocabularyEditor* VocabularyEditorSide() { return installedEditor; }
void SetVocabularyEditor(VocabularyEditor* editor) { installedEditor = editor; }

QStringList FieldCodes(const QString& text)
{
    QStringList codes;
    for (const QString& piece : text.split(QLatin1Char(';')))
        codes << piece.trimmed();
    // Only the last piece is dropped: "a; ;b;" gives a, an empty code and b, and an empty text
    // gives no codes.
    if (!codes.isEmpty() && codes.last().isEmpty())
        codes.removeLast();
    return codes;
}

QStringList ComboItems(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

void RecordSearch(QComboBox* box, const QString& text)
{
    if (text.isEmpty())
        return;
    const QStringList history = UpdatedSearchHistory(ComboItems(box), text);
    // Clearing the box also empties its edit text, so the searched text is put back afterwards.
    box->clear();
    box->addItems(history);
    box->setEditText(text);
}

QWidget* VocabularyEditorWindow()
{
    VocabularyEditor* editor = VocabularyEditorSide();
    return editor ? editor->window() : nullptr;
}
