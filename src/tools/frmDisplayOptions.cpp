// The display options dialog: its controls, loading the settings into them, the interval check,
// the colour and program choosers, and storing on OK.
#include "tools/frmDisplayOptions.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/TypedNumber.h"
#include "platform/SystemVersion.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "tools/ResultToolsHost.h"
#include "widgets/ClickLabel.h"
#include "widgets/DialogKit.h"
#include "widgets/cTooltip.h"

namespace {

// The window's fixed size, given to StartFixedDialog as twips.
constexpr int WindowWidth = 9300;
constexpr int WindowHeight = 5820;
// The slideshow interval's limits in seconds: 1 to 320000 tenths once read.
constexpr double MinInterval = 0.1;
constexpr double MaxInterval = 32000;

const QString ConfigurationSection = QStringLiteral("Configuration");
// Section holding the keys ApplicationName1 to 3 and ApplicationPath1 to 3 written in cmdOK_Click.
const QString ExternalApplicationsSection = QStringLiteral("ExternalApplications");


} // namespace

// The stored setting counts tenths of a second: 25 becomes 2.5 before TypedNumberText formats it.
QString SlideshowIntervalText(qint32 tenths) { return TypedNumberText(tenths / 10.0); }

// Typed seconds become tenths. "2.5" gives 25 and "0.1" gives 1, while "0.05" and "32001" give
// nothing; nothing also comes back when ReadTypedNumber cannot read the text.
std::optional<qint32> ReadSlideshowInterval(const QString& text)
{
    const std::optional<double> seconds = ReadTypedNumber(text);
    if (!seconds || *seconds < MinInterval || *seconds > MaxInterval)
        return std::nullopt;
    // Half a tenth goes to the even neighbour, as every rounding of typed numbers does.
    return qint32(std::nearbyint(*seconds * 10));
}

frmDisplayOptions::frmDisplayOptions(QWidget* owner) : QDialog(owner)
{
    StartFixedDialog(this, {.name = "frmDisplayOptions", .widthTwips = WindowWidth, .heightTwips = WindowHeight,
                            .caption = QStringLiteral("frmDisplayOptions")});
    // The controls must exist before Form_Load gives them their texts and values.
    createControls();
    Form_Load();
}

frmDisplayOptions::~frmDisplayOptions() = default;

void frmDisplayOptions::Show(QWidget* owner) { RunModal<frmDisplayOptions>(owner); }

void frmDisplayOptions::createControls()
{
    chkStayOnTop = MakeCheckBox(this, "chkStayOnTop", QStringLiteral("Stay on top"), 120, 120, 7200);
    chkDisplayImage =
        MakeCheckBox(this, "chkDisplayImage", QStringLiteral("Display image with IPTC metadata"), 120, 380, 7200);
    chkUseThumbnails = MakeCheckBox(this, "chkUseThumbnails",
                                    QStringLiteral("Use generated thumbnails to display images"), 120, 640, 7200);
    cmdOK = MakeButton(this, "cmdOK", QStringLiteral("OK"), 7440, 120, 1740, 400);
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Cancel"), 7440, 560, 1740, 400);

    // Each frame spans the dialog, so that the longer captions of other languages have room.
    FrameDisplayTooltipsImages = MakeFrame(this, "FrameDisplayTooltipsImages",
                                           QStringLiteral("Display tooltips on images"), 120, 980, 9060, 860);
    chkDisplayTooltipsHeadline =
        MakeCheckBox(FrameDisplayTooltipsImages, "chkDisplayTooltipsHeadline", QStringLiteral("Headline"), 120, 270, 2400);
    chkDisplayTooltipsCaption =
        MakeCheckBox(FrameDisplayTooltipsImages, "chkDisplayTooltipsCaption", QStringLiteral("Caption"), 2640, 270, 2400);
    chkDisplayTooltipsKeywords =
        MakeCheckBox(FrameDisplayTooltipsImages, "chkDisplayTooltipsKeywords", QStringLiteral("Keywords"), 5160, 270, 2400);
    lblTooltipsBackColor = MakeLink(FrameDisplayTooltipsImages, "lblTooltipsBackColor",
                                    QStringLiteral("Tooltips back color"), 120, 550, 4320);
    lblTooltipsForeColor = MakeLink(FrameDisplayTooltipsImages, "lblTooltipsForeColor",
                                    QStringLiteral("Tooltips text color"), 4560, 550, 4320);

    FrameSlideshow = MakeFrame(this, "FrameSlideshow", QStringLiteral("Slideshow"), 120, 1900, 9060, 1160);
    chkSlideshowSelection = MakeCheckBox(FrameSlideshow, "chkSlideshowSelection",
                                         QStringLiteral("Selection using Up/Down/Pause keys or upper right checkbox"),
                                         120, 270, 8820);
    chkSlideshowTooltips = MakeCheckBox(FrameSlideshow, "chkSlideshowTooltips",
                                        QStringLiteral("Display tooltips zone on screen border"), 120, 540, 8820);
    lblBackgroundColor = MakeLink(FrameSlideshow, "lblBackgroundColor", QStringLiteral("Background color"), 120, 830, 3600);
    lblSlideshowTemporisation =
        MakeLabel(FrameSlideshow, "lblSlideshowTemporisation", QStringLiteral("Time interval (seconds)"), 3840, 830, 3600);
    txtSlideshowTemporisation = new QLineEdit(FrameSlideshow);
    txtSlideshowTemporisation->setObjectName(QStringLiteral("txtSlideshowTemporisation"));
    PlaceTwips(txtSlideshowTemporisation, 7560, 790, 1000, 315);

    FrameExternalApplications = MakeFrame(this, "FrameExternalApplications",
                                          QStringLiteral("External applications"), 120, 3120, 9060, 2580);
    // Three rows with tops 300, 1060 and 1820. Their controls share object names and are told
    // apart by their index in the control arrays.
    for (int i = 0; i < 3; ++i) {
        const int top = 300 + i * 760;
        const QString number = QString::number(i + 1);
        lblExternalApplicationName.add(i, MakeLabel(FrameExternalApplications, "lblExternalApplicationName",
                                                    QStringLiteral("Application name ") + number, 120, top + 40, 2100));
        auto* name = new QLineEdit(FrameExternalApplications);
        name->setObjectName(QStringLiteral("txtExternalApplicationName"));
        PlaceTwips(name, 2280, top, 1680, 315);
        txtExternalApplicationName.add(i, name);
        lblExternalApplicationPath.add(i, MakeLabel(FrameExternalApplications, "lblExternalApplicationPath",
                                                    QStringLiteral("Application ") + number, 4080, top + 40, 1300));
        auto* path = new QPlainTextEdit(FrameExternalApplications);
        path->setObjectName(QStringLiteral("txtExternalApplicationPath"));
        // The path box can show a long path over several lines; Tab moves focus on instead of
        // typing a tab.
        path->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        path->setTabChangesFocus(true);
        PlaceTwips(path, 5400, top, 1440, 600);
        // The filter lets eventFilter see each path box losing focus, which fills in an empty
        // name.
        path->installEventFilter(this);
        txtExternalApplicationPath.add(i, path);
        cmdSelectExternalApplication.add(i, MakeButton(FrameExternalApplications, "cmdSelectExternalApplication",
                                                       QStringLiteral("Select application"), 6960, top, 1980, 400));
        // Separator lines go only between rows, so there are two of them.
        if (i < 2) {
            auto* line = new QFrame(FrameExternalApplications);
            line->setObjectName(QStringLiteral("lineExternalApplications"));
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            PlaceTwips(line, 120, top + 660, 8820, 30);
            lineExternalApplications.add(i, line);
        }
    }
    // Each button keeps its row index as the property "Index".
    for (int i : cmdSelectExternalApplication.indexes())
        cmdSelectExternalApplication[i]->setProperty("Index", i);

    // Every edit re-runs the validity check.
    connect(txtSlideshowTemporisation, &QLineEdit::textChanged, this, &frmDisplayOptions::txtSlideshowTemporisation_Change);
    connect(lblBackgroundColor, &ClickLabel::clicked, this, &frmDisplayOptions::lblBackgroundColor_Click);
    connect(lblTooltipsBackColor, &ClickLabel::clicked, this, &frmDisplayOptions::lblTooltipsBackColor_Click);
    connect(lblTooltipsForeColor, &ClickLabel::clicked, this, &frmDisplayOptions::lblTooltipsForeColor_Click);
    cmdSelectExternalApplication.connectEach(&QPushButton::clicked, this,
                                             [this](int i) { cmdSelectExternalApplication_Click(i); });
    connect(cmdOK, &QPushButton::clicked, this, &frmDisplayOptions::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDisplayOptions::cmdCancel_Click);
}

void frmDisplayOptions::Form_Load()
{
    SetWindowCaption(this, "Interface/DisplayOptions");
    // These three always take their text, even an empty one.
    chkStayOnTop->setText(Txt(QStringLiteral("Interface/StayOnTop")));
    chkDisplayImage->setText(Txt(QStringLiteral("Interface/DisplayImage")));
    chkUseThumbnails->setText(Txt(QStringLiteral("Interface/UseThumbnails")));
    SetFrameTitle(FrameDisplayTooltipsImages, "Interface/DisplayTooltipsImages");
    SetCaptionText(chkDisplayTooltipsHeadline, "Interface/IPTCHeadline");
    SetCaptionText(chkDisplayTooltipsCaption, "Interface/IPTCCaption");
    SetCaptionText(chkDisplayTooltipsKeywords, "Interface/IPTCKeywords");
    SetCaptionText(lblTooltipsBackColor, "Interface/TooltipsBackColor");
    SetCaptionText(lblTooltipsForeColor, "Interface/TooltipsForeColor");
    SetFrameTitle(FrameSlideshow, "Interface/Slideshow");
    SetCaptionText(chkSlideshowSelection, "Interface/SlideshowSelection");
    SetCaptionText(chkSlideshowTooltips, "Interface/SlideshowTooltips");
    SetCaptionText(lblBackgroundColor, "Interface/SlideshowBackgroundColor");
    SetCaptionText(lblSlideshowTemporisation, "Interface/SlideshowTemporisation");
    SetFrameTitle(FrameExternalApplications, "Interface/ExternalApplications");
    for (int i = 0; i < 3; ++i) {
        const QString number = QString::number(i + 1);
        // Every "%" in a translated caption becomes the row number, so "Application %" gives
        // "Application 2" on the second row. An empty translation keeps the caption set in
        // createControls.
        if (const QString t = Txt(QStringLiteral("Interface/ExternalApplicationName")); !t.isEmpty())
            lblExternalApplicationName[i]->setText(QString(t).replace(QLatin1Char('%'), number));
        if (const QString t = Txt(QStringLiteral("Interface/ExternalApplicationPath")); !t.isEmpty())
            lblExternalApplicationPath[i]->setText(QString(t).replace(QLatin1Char('%'), number));
        if (const QString t = Txt(QStringLiteral("Interface/SelectExternalApplication")); !t.isEmpty())
            cmdSelectExternalApplication[i]->setText(QString(t).replace(QLatin1Char('%'), number));
    }
    SetCaptionText(cmdCancel, "Interface/Cancel");
    for (QPushButton* button : {cmdOK, cmdCancel, cmdSelectExternalApplication[0], cmdSelectExternalApplication[1],
                                cmdSelectExternalApplication[2]})
        ApplyRoundedWindow(button);

    chkStayOnTop->setChecked(StayOnTop);
    // The dialog itself also stays on top while the option is set.
    if (StayOnTop)
        SetTopmost(true, this);
    chkDisplayImage->setChecked(DisplayImageOption);
    // Where IsWindowsNT is false, the box is unchecked and disabled, so OK then stores false in
    // UseThumbnails.
    chkUseThumbnails->setChecked(IsWindowsNT && UseThumbnails);
    chkUseThumbnails->setEnabled(IsWindowsNT);
    chkDisplayTooltipsHeadline->setChecked(DisplayTooltipsHeadline);
    chkDisplayTooltipsCaption->setChecked(DisplayTooltipsCaption);
    chkDisplayTooltipsKeywords->setChecked(DisplayTooltipsKeywords);
    chkSlideshowSelection->setChecked(SlideshowSelection);
    chkSlideshowTooltips->setChecked(SlideshowTooltips);
    txtSlideshowTemporisation->setText(SlideshowIntervalText(SlideshowTemporisation));
    // Called directly as well, because setText emits textChanged only when the text changes, and
    // the colour and the OK button must be set in any case.
    txtSlideshowTemporisation_Change();
    for (int i = 0; i < 3; ++i) {
        txtExternalApplicationName[i]->setText(ExternalAppNames[i]);
        txtExternalApplicationPath[i]->setPlainText(ExternalAppPaths[i]);
    }
}

void frmDisplayOptions::txtSlideshowTemporisation_Change()
{
    const bool valid = ReadSlideshowInterval(txtSlideshowTemporisation->text()).has_value();
    QPalette p = txtSlideshowTemporisation->palette();
    // Red text and a disabled OK mark an interval that ReadSlideshowInterval refuses.
    p.setColor(QPalette::Text, valid ? QColor(0, 0, 0) : QColor(255, 0, 0));
    txtSlideshowTemporisation->setPalette(p);
    cmdOK->setEnabled(valid);
}

void frmDisplayOptions::chooseColour(qint32& setting, const QColor& current)
{
    // A cancelled colour choice leaves the setting unchanged.
    const std::optional<QColor> chosen = UiServices::instance().colour(current);
    if (!chosen)
        return;
    setting = SettingFromColour(*chosen);
    // The colour is saved at once, so Cancel on the dialog does not undo it.
    SaveSetting(setting);
}

void frmDisplayOptions::lblBackgroundColor_Click()
{
    chooseColour(SlideshowBackgroundColor, ColourFromSetting(SlideshowBackgroundColor));
}
// A tooltip colour of 0 is the system's: the dialog opens on that one, not on black.
void frmDisplayOptions::lblTooltipsBackColor_Click()
{
    chooseColour(TooltipsBackColor, TooltipBackColourOf(TooltipsBackColor));
}
void frmDisplayOptions::lblTooltipsForeColor_Click()
{
    chooseColour(TooltipsForeColor, TooltipForeColourOf(TooltipsForeColor));
}

void frmDisplayOptions::cmdSelectExternalApplication_Click(int Index)
{
    // The chooser starts from the stored path or the program folder, not from the text in the box.
    const QString stored = ExternalAppPaths[Index];
    const QString start = stored.isEmpty() ? ProgramPaths::programFolder() : stored;
    // The save form also takes an existing program without asking about it.
    const QString chosen = UiServices::instance().saveFileName(cmdSelectExternalApplication[Index]->text(), start,
                                                               QString(), false);
    if (chosen.isEmpty())
        return;
    txtExternalApplicationPath[Index]->setPlainText(chosen);
    // Focus goes into the box, so leaving it later runs txtExternalApplicationPath_LostFocus and
    // can fill an empty name.
    txtExternalApplicationPath[Index]->setFocus();
}

void frmDisplayOptions::txtExternalApplicationPath_LostFocus(int Index)
{
    const QString path = txtExternalApplicationPath[Index]->toPlainText();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A typed name is never replaced. Only a path holding "/" gives a name, taken from its last
    // part: "/usr/bin/gimp" gives "gimp".
    if (!txtExternalApplicationName[Index]->text().isEmpty() || path.isEmpty() || slash < 0)
        return;
    txtExternalApplicationName[Index]->setText(RemoveLineBreaks(path.mid(slash + 1)));
}

void frmDisplayOptions::cmdOK_Click()
{
    StayOnTop = chkStayOnTop->isChecked();
    SaveSetting(StayOnTop);
    // The topmost state is also applied to the result tools' owner window when there is one.
    if (ResultTools().owner)
        SetTopmost(StayOnTop, ResultTools().owner);
    // Each checkbox is copied into its setting, which is then saved.
    for (auto [variable, box] : {std::pair{&DisplayImageOption, chkDisplayImage}, std::pair{&UseThumbnails, chkUseThumbnails},
                                 std::pair{&DisplayTooltipsHeadline, chkDisplayTooltipsHeadline},
                                 std::pair{&DisplayTooltipsCaption, chkDisplayTooltipsCaption},
                                 std::pair{&DisplayTooltipsKeywords, chkDisplayTooltipsKeywords},
                                 std::pair{&SlideshowSelection, chkSlideshowSelection},
                                 std::pair{&SlideshowTooltips, chkSlideshowTooltips}}) {
        *variable = box->isChecked();
        SaveSetting(*variable);
    }
    // An interval that cannot be read keeps the earlier setting.
    if (const std::optional<qint32> tenths = ReadSlideshowInterval(txtSlideshowTemporisation->text())) {
        SlideshowTemporisation = *tenths;
        SaveSetting(SlideshowTemporisation);
    }
    for (int i = 0; i < 3; ++i) {
        const QString number = QString::number(i + 1);
        // A line break typed into a box would only break the program's caption or path.
        ExternalAppNames[i] = RemoveLineBreaks(txtExternalApplicationName[i]->text());
        WriteTextSetting(ExternalApplicationsSection, QStringLiteral("ApplicationName") + number, ExternalAppNames[i]);
        ExternalAppPaths[i] = RemoveLineBreaks(txtExternalApplicationPath[i]->toPlainText());
        WriteTextSetting(ExternalApplicationsSection, QStringLiteral("ApplicationPath") + number, ExternalAppPaths[i]);
    }
    accept();
}

void frmDisplayOptions::cmdCancel_Click() { reject(); }

bool frmDisplayOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // indexOf gives -1 for any object that is not one of the path boxes; the event always goes
        // on to QDialog afterwards.
        const int index = txtExternalApplicationPath.indexOf(watched);
        if (index >= 0)
            txtExternalApplicationPath_LostFocus(index);
    }
    return QDialog::eventFilter(watched, event);
}
