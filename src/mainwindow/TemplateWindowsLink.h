// How the main window meets the template windows: F5 opens the templates list, the Templates
// menu opens the applier on the current result or on the marked images, and the quick commands
// of the image popup end in the applier or the quick caption.
#pragma once

class frmMarbotane;
class frmApplyTemplate;

// Wires the three commands of the Templates menu, and the editor options' link to the list.
void WireTemplateCommands(frmMarbotane* window);

// The applier captioned with the text of this key (shown, or brought forward and refreshed).
frmApplyTemplate* OpenApplier(frmMarbotane* window, const char* captionKey);
