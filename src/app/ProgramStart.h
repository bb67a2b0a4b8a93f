// The program's start on its folder, up to a main window ready for work. main() runs it, and so
// does the start-up benchmark, so that what is measured is what users start.
#pragma once

#include <QString>
#include <functional>
#include <future>
#include <optional>
#include <thread>

class frmMarbotane;

// fontconfig reads its whole configuration, some milliseconds of XML, the first time a font is
// asked for. Made before the QApplication, this object has it read on a thread of its own while
// the application object is built; once told that the application exists, the thread then lists
// the font families into Qt's font database, which choosing the first font asks. StartProgram
// waits for it before the first font is chosen. Nothing else runs on that thread.
class FontConfigurationReader {
public:
    FontConfigurationReader();
    ~FontConfigurationReader();
    FontConfigurationReader(const FontConfigurationReader&) = delete;
    FontConfigurationReader& operator=(const FontConfigurationReader&) = delete;
    // The QApplication exists now (Qt's font database needs it).
    void applicationMade();
    void wait();

private:
    void tell(bool applicationMade);

    std::promise<bool> applicationMade_;
    bool told_ = false;
    std::thread reading_;
};

// Names the application. When an instance already runs on the folder, asks it to come forward
// and returns nothing, before reading any setting. Otherwise listens for later starts, sets the
// interface font once fonts has read the configuration, loads the main window and returns what
// whenLoaded(window) returns; the window and the listener live until then. A QApplication must
// exist.
std::optional<int> StartProgram(const QString& programFolder, FontConfigurationReader& fonts,
                                const std::function<int(frmMarbotane&)>& whenLoaded);
