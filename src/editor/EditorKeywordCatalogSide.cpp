/*
 * Lets the keyword catalogue reach the metadata editor through the KeywordCatalogEditor interface.
 * A single function-local RealEditorSide forwards each call to frmEditIPTC::instance(), reading or
 * appending to its lstKeywords list and asking it to rebuild its keywords field. Without an editor
 * instance each call does nothing: shown() is false and keywords() is empty.
 */
#include "editor/EditorKeywordCatalogSide.h"

#include <QListWidget>

#include "editor/frmEditIPTC.h"
#include "vocabularies/KeywordCatalogHost.h"
#include "vocabularies/frmKeywordCatalog.h"

namespace {

class RealEditorSide final : public KeywordCatalogEditor {
public:
    bool shown() const override
    {
        const frmEditIPTC* editor = frmEditIPTC::instance();
        return editor && editor->isVisible();
    }
    QStringList keywords() const override
    {
        // Item texts in list order.
        QStringList items;
        if (const frmEditIPTC* editor = frmEditIPTC::instance())
            for (int i = 0; i < editor->lstKeywords->count(); ++i)
                items << editor->lstKeywords->item(i)->text();
        return items;
    }
    void addKeyword(const QString& keyword) override
    {
        if (frmEditIPTC* editor = frmEditIPTC::instance())
            editor->lstKeywords->addItem(keyword);
    }
    void updateKeywordsField() override
    {
        if (frmEditIPTC* editor = frmEditIPTC::instance())
            editor->UpdateKeywordsField();
    }
};

} // namespace

KeywordCatalogEditor& EditorKeywordCatalogSide()
{
    static RealEditorSide side;
    return side;
}
