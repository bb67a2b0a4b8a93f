// The windows the editor opens beside its fields: the value list of a field (or, with the right
// button, the menu that opens its list editor), the list editor, the code chooser, the TGM
// browser and the keyword catalogue in use mode. The editor reaches all of them through this
// one interface; each opener is given what it serves when it opens (the field, the thesaurus),
// so that a later click cannot redirect a window already open. Tests install a recorder.
#pragma once

#include <QtGlobal>

class EditorPickers {
public:
    virtual ~EditorPickers() = default;
    // The value list of a field dropped below its button (166: the keyword-list button), or
    // with the right button the menu that opens the list editor on it.
    virtual void showValueList(qint16 field, bool rightButton) = 0;
    // The list editor on the value list just filled.
    virtual void openListEditor() = 0;
    // The code chooser on 47, 51, 52, 57 or 951 (the PRISM categories of field 51).
    virtual void openCodeChooser(qint16 field) = 0;
    // The thesaurus browser: 1 for TGM I (keywords), 2 for TGM II (scene).
    virtual void openTgmBrowser(qint16 tgm) = 0;
    // The keyword catalogue in use mode: picked terms go to the keyword list.
    virtual void openKeywordCatalog() = 0;
};

// The installed pickers, or the real windows when none is installed.
EditorPickers& Pickers();
// Installs pickers (not owned); nullptr restores the real windows.
void SetEditorPickers(EditorPickers* pickers);
