// What the openers of the metadata editor tell it, and what it tells the rest of the program:
// the mode, the edited image or template, and whether its load step has ended.
#pragma once

#include <QString>

// Template mode (the templates window's Edit) when true; image mode (DisplayMetadata) when false.
extern bool TemplateEditMode;
// The edited template's name with every apostrophe doubled.
extern QString TemplateEditName;
// The edited image: its folder (ends with "/"), its file name and its slot (0..9) on the main
// window's result page.
extern QString EditedImageFolder;
extern QString EditedImageFile;
extern qint16 EditedImageSlot;
// False while the editor's load step runs, true once it has ended; edits are mirrored into
// their twin fields only while it is true.
extern bool EditorLoaded;
// The editor window's position read at the start of its load step, in twips.
extern qint32 EditorWindowLeft;
extern qint32 EditorWindowTop;
