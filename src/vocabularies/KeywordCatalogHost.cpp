/*
 * Keeps the two installed sides in file-local pointers behind plain getters and setters. Nothing
 * here owns or deletes them, so whoever installs a side also clears or replaces it before that
 * object goes away.
 */
#include "vocabularies/KeywordCatalogHost.h"

namespace {
KeywordCatalogMainWindow* mainSide = nullptr;
KeywordCatalogEditor* editorSide = nullptr;
} // namespace

KeywordCatalogMainWindow* KeywordCatalogMain() { return mainSide; }
void SetKeywordCatalogMain(KeywordCatalogMainWindow* main) { mainSide = main; }
KeywordCatalogEditor* KeywordCatalogEditorSide() { return editorSide; }
void SetKeywordCatalogEditor(KeywordCatalogEditor* editor) { editorSide = editor; }
