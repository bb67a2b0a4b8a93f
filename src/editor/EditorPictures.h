// The editor's small pictures (the IIM and XMP marks, the spelling and value-list buttons),
// drawn by our own code so that they follow the button sizes and need no picture files.
#pragma once

#include <QPixmap>

class frmEditIPTC;

enum class EditorPicture { Iim, Xmp, SpellingEnabled, SpellingDisabled, ValueList };

// The picture of this size in pixels.
QPixmap DrawEditorPicture(EditorPicture picture, const QSize& size);

// Gives the editor's picture boxes and picture buttons their pictures; the spelling buttons
// start with the enabled picture, as designed.
void SetEditorPictures(frmEditIPTC& editor);
