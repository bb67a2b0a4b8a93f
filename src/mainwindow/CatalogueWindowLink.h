// How the main window and the catalogue window meet: the main window's File item and catalogue
// link open the catalogue window, and the catalogue window updates the main window's catalogue
// label, counters, help panel, marks and translation box through the callbacks built here.
#pragma once

struct CatalogueWindowHost;
class frmDatabase;
class frmMarbotane;

// The callbacks through which the catalogue window changes the main window.
CatalogueWindowHost CatalogueWindowLink(frmMarbotane* window);
// Makes the File item and the catalogue link open the catalogue window.
void WireCatalogueWindowCommands(frmMarbotane* window);
// Opens the catalogue window owned by the main window, or brings the open one forward.
frmDatabase* OpenCatalogueWindowFor(frmMarbotane* window);
