// What the metadata editor is opened on: set by the window that opens it (the main window for an
// image, the templates window for a template) and read by the editor while it loads. Also the
// flag that tells a drop target whether a drag carries keywords from the keyword catalogue, and
// the merge of dropped keywords into an image's keyword list.
#pragma once

#include <QString>
#include <QStringList>

// True while the editor edits a template rather than an image.
extern bool TemplateEditMode;
// The result slot (0..9) of the edited image, its file name and its folder (ending with "/").
extern int EditedImageSlot;
extern QString EditedImageFile;
extern QString EditedImageFolder;

// Set when a drag starts from the keyword catalogue's chosen keywords, cleared when one starts
// from its term tree; the end of a drag leaves it as it is.
extern bool KeywordsDragFromCatalog;

// The keywords of a dropped list ("a; b ;c": separated by ";", blanks around each trimmed,
// empty ones skipped) that the list does not hold yet, compared without regard to case;
// a keyword repeated in the drop is taken once, as it first appears.
QStringList KeywordsToAdd(const QStringList& existing, const QString& droppedList);
