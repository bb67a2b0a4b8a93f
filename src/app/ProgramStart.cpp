#include "app/ProgramStart.h"

#include <QApplication>
#include <QFontDatabase>
#include <fontconfig/fontconfig.h>
#include <system_error>

#include "common/ProgramPaths.h"
#include "localisation/LanguageFile.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/SingleInstance.h"
#include "widgets/WindowKit.h"
#include "widgets/WindowPictures.h"

// fontconfig sets its configuration up once for the process, atomically: Qt's own FcInit() later
// finds it ready. Without a thread to spare, Qt reads it when it first needs it, as before.
FontConfigurationReader::FontConfigurationReader()
{
    try {
        reading_ = std::thread([application = applicationMade_.get_future()]() mutable {
            FcInit();
            if (application.get())
                QFontDatabase::families();
        });
    } catch (const std::system_error&) {
    }
}

FontConfigurationReader::~FontConfigurationReader() { wait(); }

void FontConfigurationReader::tell(bool applicationMade)
{
    if (told_)
        return;
    told_ = true;
    applicationMade_.set_value(applicationMade);
}

void FontConfigurationReader::applicationMade() { tell(true); }

void FontConfigurationReader::wait()
{
    tell(false);
    if (reading_.joinable())
        reading_.join();
}

std::optional<int> StartProgram(const QString& programFolder, FontConfigurationReader& fonts,
                                const std::function<int(frmMarbotane&)>& whenLoaded)
{
    QApplication::setApplicationName(QLatin1String(ProductName));
    QApplication::setApplicationVersion(QLatin1String(ProgramVersionText));

    // A second start hands over to the first and ends before reading any setting.
    if (ActivatePreviousInstance(programFolder))
        return std::nullopt;
    InstanceServer instances;
    instances.listen(programFolder);
    fonts.applicationMade();

    ProgramPaths::setProgramFolder(programFolder);
    // The window's pictures are decoded while fontconfig reads its configuration, and the
    // language file while the window is built, each on a thread of its own.
    std::optional<PictureReadAhead> pictures(std::in_place, frmMarbotane::PicturesOfTheBuild());
    std::optional<LanguageFileReadAhead> language(std::in_place);
    // The window is built as far as it can be without fonts, in the face it will have where that
    // is installed, then finished with them.
    QApplication::setFont(DesignInterfaceFont());
    frmMarbotane window{frmMarbotane::FontsLater{}};
    fonts.wait();
    ApplyInterfaceFont();
    window.FinishWithFonts();
    window.ListenForSecondStarts(&instances);
    window.Form_Load();
    // What the start did not take is never used: a later change of language reads its file anew.
    language.reset();
    pictures.reset();
    return whenLoaded(window);
}
