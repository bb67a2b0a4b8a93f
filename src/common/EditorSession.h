// What the openers of the metadata editor tell it, and what it tells the rest of the program:
// the mode, the edited image or template, and whether its load step has ended.
#pragma once

#include <QString>

// The mode and the edited image: TemplateEditMode, EditedImageSlot, EditedImageFile,
// EditedImageFolder.
#include "common/EditedImage.h"

// The edited template's name with every apostrophe doubled.
extern QString TemplateEditName;
// False while the editor's load step runs, true once it has ended; edits are mirrored into
// their twin fields only while it is true.
extern bool EditorLoaded;
// The editor window's position read at the start of its load step, in twips.
extern qint32 EditorWindowLeft;
extern qint32 EditorWindowTop;
// The edited file's name before its last "." (empty without one), set when the editor reads the
// file, beside FileExtensionAsFound and FileExtension.
extern QString FileBaseName;
// The extension of the file read last, by the editor or by an image popup menu: as found, and
// in upper case.
extern QString FileExtensionAsFound;
extern QString FileExtension;
