// The metadata editor's side of the keyword catalogue: what the catalogue window asks of the
// editor (is it shown, its keyword list, the keywords field). The editor's links open the
// catalogue through its pickers (EditorPickers.h).
#pragma once

class KeywordCatalogEditor;

// The real editor, through frmEditIPTC::instance(): asking never opens or loads it.
KeywordCatalogEditor& EditorKeywordCatalogSide();
