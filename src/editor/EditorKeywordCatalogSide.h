// The metadata editor's side of the keyword catalogue: what the catalogue window asks of the
// editor (is it shown, its keyword list, the keywords field), and the editor's links that open
// the catalogue window.
#pragma once

class frmEditIPTC;
class KeywordCatalogEditor;

// The real editor, through frmEditIPTC::instance(): asking never opens or loads it.
KeywordCatalogEditor& EditorKeywordCatalogSide();
// Connects the editor's keyword-catalogue links: use mode, picked keywords go to the editor.
void ConnectEditorKeywordCatalogLinks(frmEditIPTC* editor);
