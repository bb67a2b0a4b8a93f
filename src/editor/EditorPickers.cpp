/*
 * Routes the editor's picker requests through one object: RealPickers passes each call to the
 * function that opens that window, and Pickers() hands out whichever implementation
 * SetEditorPickers last installed, with RealPickers as the fallback.
 */
#include "editor/EditorPickers.h"

#include "vocabularies/frmCodes.h"
#include "vocabularies/frmEditPopupList.h"
#include "vocabularies/frmKeywordCatalog.h"
#include "vocabularies/frmPopupList.h"
#include "vocabularies/frmTreeTGM.h"

namespace {

class RealPickers final : public EditorPickers {
public:
    void showValueList(qint16 field, bool rightButton) override { PopupListButtonClick(field, rightButton); }
    void openListEditor() override { OpenPopupListEditor(); }
    void openCodeChooser(qint16 field) override { OpenCodeChooser(field); }
    void openTgmBrowser(qint16 tgm) override { OpenTgmBrowser(tgm); }
    // Use mode without owner: the catalogue outlives a closed editor.
    void openKeywordCatalog() override { frmKeywordCatalog::Open(KeywordCatalogOpener::EditorLink, nullptr); }
};

// Not owned here; null means the real windows are used.
EditorPickers* installed = nullptr;

} // namespace

EditorPickers& Pickers()
{
    // Built on the first call and kept for the rest of the program.
    static RealPickers real;
    return installed ? *installed : real;
}

void SetEditorPickers(EditorPickers* pickers) { installed = pickers; }
