// The program's start on its folder, up to a main window ready for work. main() runs it, and so
// does the start-up benchmark, so that what is measured is what users start.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class frmMarbotane;

// Names the application and sets its interface font (a QApplication must exist). When an
// instance already runs on the folder, asks it to come forward and returns nothing, before
// reading any setting. Otherwise listens for later starts, loads the main window and returns
// what whenLoaded(window) returns; the window and the listener live until then.
std::optional<int> StartProgram(const QString& programFolder, const std::function<int(frmMarbotane&)>& whenLoaded);
