// The export window: its controls, the remembered title and the export run.
#include "tools/frmExportXML.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

#include "catalogue/SqliteAccess.h"
#include "common/BusyGuard.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "search/SearchCatalogue.h"
#include "tools/ResultRun.h"
#include "tools/XmlExport.h"
#include "widgets/DialogKit.h"

namespace {
// The window's size in twips.
constexpr int WindowWidth = 6990;
constexpr int WindowHeight = 4620;
// The preview's size in twips; each thumbnail is scaled to fit this label while keeping its
// proportions.
constexpr int ThumbWidth = 1800;
constexpr int ThumbHeight = 1200;
} // namespace

frmExportXML::frmExportXML(QWidget* owner) : QDialog(owner)
{
    StartFixedDialog(this, {.name = "frmExportXML", .widthTwips = WindowWidth, .heightTwips = WindowHeight,
                            .caption = QStringLiteral("XML Export")});
    createControls();
    Form_Load();
}

frmExportXML::~frmExportXML() = default;

void frmExportXML::Show(QWidget* owner) { RunModal<frmExportXML>(owner); }

// The file and folder names are appended directly, so xmlFolder's result must end with a
// separator.
QString frmExportXML::ExportFolder() { return ProgramPaths::xmlFolder(); }

QString frmExportXML::ThumbsFolder() { return ExportFolder() + QStringLiteral("thumbs/"); }

QString frmExportXML::ExportFilePath() { return ExportFolder() + QStringLiteral("Marbotane.xml"); }

void frmExportXML::createControls()
{
    FrameXMLFilename = MakeFrame(this, "FrameXMLFilename", QString(), 60, 30, 6870, 2760);
    cmdExportXML = MakeButton(FrameXMLFilename, "cmdExportXML", QStringLiteral("XML Export"), 120, 240, 1800, 400);
    picThumb = new QLabel(FrameXMLFilename);
    picThumb->setObjectName(QStringLiteral("picThumb"));
    picThumb->setAlignment(Qt::AlignCenter);
    PlaceTwips(picThumb, 120, 1440, ThumbWidth, ThumbHeight);
    lblXMLFile = MakeLabel(FrameXMLFilename, "lblXMLFile", QString(), 2040, 240, 4710, 600);
    lblXMLFile->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblXMLFile->setAlignment(Qt::AlignCenter);
    lblXMLFile->setWordWrap(true);
    ProgressBar1 = new QProgressBar(FrameXMLFilename);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    // A range of 0 to 1 keeps the empty bar still, because Qt shows a busy animation when minimum
    // and maximum are both 0; Form_Load sets the maximum to the result count.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    PlaceTwips(ProgressBar1, 2040, 960, 4710, 225);
    lblMin = MakeLabel(FrameXMLFilename, "lblMin", QStringLiteral("0"), 2040, 1200, 900);
    lblCurrent = MakeLabel(FrameXMLFilename, "lblCurrent", QStringLiteral("0"), 3645, 1200, 1500);
    lblCurrent->setAlignment(Qt::AlignCenter);
    // Shown only while an export runs.
    lblCurrent->hide();
    lblMax = MakeLabel(FrameXMLFilename, "lblMax", QStringLiteral("0"), 5550, 1200, 1200);
    lblMax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTitle = MakeLabel(FrameXMLFilename, "lblTitle", QStringLiteral("Title of the export"), 2040, 1560, 4710);
    txtXMLTitle = new QLineEdit(FrameXMLFilename);
    txtXMLTitle->setObjectName(QStringLiteral("txtXMLTitle"));
    PlaceTwips(txtXMLTitle, 2040, 1830, 4710, 315);
    // Value 0 means export thumbnails and 1 means none; both radio buttons carry the same object
    // name.
    optThumbnails = new OptionGroup(this);
    auto option = [this](const char* name, const QString& caption, int left) {
        auto* button = new QRadioButton(caption, FrameXMLFilename);
        button->setObjectName(QLatin1String(name));
        PlaceTwips(button, left, 2310, 2300, 255);
        return button;
    };
    optThumbnails->add(0, option("optThumbnails", QStringLiteral("Export thumbnails"), 2040));
    optThumbnails->add(1, option("optThumbnails", QStringLiteral("No thumbnails"), 4440));

    FrameDisplayXML = MakeFrame(this, "FrameDisplayXML", QString(), 60, 2850, 6870, 1200);
    cmdDisplayXML = MakeButton(FrameDisplayXML, "cmdDisplayXML", QStringLiteral("Display"), 120, 420, 1800, 400);
    lblSelectXSL = MakeLabel(FrameDisplayXML, "lblSelectXSL", QStringLiteral("Stylesheet for the display"), 2040, 150, 4710);
    lstXSL = new QComboBox(FrameDisplayXML);
    lstXSL->setObjectName(QStringLiteral("lstXSL"));
    lstXSL->setEditable(false);
    PlaceTwips(lstXSL, 2040, 420, 4710, 330);
    lblDisplayMessage = MakeLabel(FrameDisplayXML, "lblDisplayMessage", QString(), 2040, 810, 4710, 300);
    lblDisplayMessage->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblDisplayMessage->setAlignment(Qt::AlignCenter);
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Exit"), 5130, 4140, 1800, 400);

    connect(cmdExportXML, &QPushButton::clicked, this, &frmExportXML::cmdExportXML_Click);
    connect(cmdDisplayXML, &QPushButton::clicked, this, &frmExportXML::cmdDisplayXML_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmExportXML::cmdCancel_Click);
}

void frmExportXML::Form_Load()
{
    for (QPushButton* b : {cmdExportXML, cmdDisplayXML, cmdCancel})
        ApplyRoundedWindow(b);
    SetWindowCaption(this, "Interface/ExportXML");
    SetCaptionText(cmdExportXML, "Interface/ExportXML");
    SetCaptionText(lblTitle, "Interface/ExportTitle");
    SetCaptionText(optThumbnails->button(0), "Interface/ExportThumbnails");
    SetCaptionText(optThumbnails->button(1), "Interface/ExportNoThumbnails");
    SetCaptionText(cmdCancel, "Interface/Exit");
    SetCaptionText(cmdDisplayXML, "Interface/DisplayXML");
    SetCaptionText(lblSelectXSL, "Interface/ApplyXSL");
    optThumbnails->setValue(0);
    const qint32 count = CurrentSearch().results.ResultCount;
    // With an empty result the export stays disabled and the bar keeps its range of 0 to 1.
    if (count <= 0) {
        cmdExportXML->setEnabled(false);
    } else {
        lblMax->setText(QString::number(count));
        ProgressBar1->setMaximum(count);
    }
    // Both folders exist before any export or stylesheet listing; mkpath also creates any missing
    // parent folders.
    QDir().mkpath(ExportFolder());
    QDir().mkpath(ThumbsFolder());
    lblXMLFile->setText(QDir::toNativeSeparators(ExportFilePath()));
    // The title of the last export, under the XML section's XMLTitle key; with none the box stays
    // empty.
    const QString title = ReadTextSetting(QStringLiteral("XML"), QStringLiteral("XMLTitle"));
    if (!title.isEmpty())
        txtXMLTitle->setText(title);
    FillStylesheetList();
    if (StayOnTop)
        SetTopmost(true, this);
}

void frmExportXML::cmdExportXML_Click()
{
    // The loop below calls processEvents, so a second click could arrive during the run;
    // exporting_ refuses it, and BusyGuard refuses a run while something else is busy.
    if (exporting_ || BusyGuard::refuseIfBusy())
        return;
    // busy and wait are held until the method returns.
    BusyGuard busy;
    exporting_ = true;
    WaitCursor wait;
    SqlResult& result = MainSqlResult();
    // db is null when the catalogue cannot be opened; the file then gets its header and footer and
    // no images.
    DbHandle db = OpenDatabaseReporting(CatalogueDbPath, result);
    // Each image's row is read once: with the catalogue's own default cache (set large at
    // start-up) every page read would stay, and the export's memory would grow with the result.
    if (db) {
        SqlResult ignored;
        // A negative cache_size is a limit in KiB for SQLite, so -2000 caps this connection's
        // cache near 2000 KiB.
        SQLITE_ExecuteDB(db.get(), QStringLiteral("PRAGMA cache_size = -2000;"), ignored);
    }
    // Disabled for the run so that neither another export nor a display can start while
    // processEvents lets clicks through.
    cmdExportXML->setEnabled(false);
    lstXSL->setEnabled(false);
    cmdDisplayXML->setEnabled(false);
    // The thumbnails of earlier exports are deleted, hidden and system files included, so the
    // folder holds only this run's.
    for (const QFileInfo& old : QDir(ThumbsFolder()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(old.absoluteFilePath());

    const QString title = TrimBlanks(txtXMLTitle->text());
    ExportFile file(ExportFilePath());
    // When open fails, written is false and the image loop never starts, so only the header and
    // footer reach the file.
    bool written = file.open();
    file.writeLines(ExportHeaderLines(ExportGenerationText(), title));
    // The title is remembered as trimmed, empty included, before any image is written.
    WriteTextSetting(QStringLiteral("XML"), QStringLiteral("XMLTitle"), title);

    if (db) {
        lblCurrent->setText(QStringLiteral("0"));
        lblCurrent->show();
        // The copy keeps the run on the result it started with.
        const ResultSet results = CurrentSearch().results;
        const qint32 count = results.ResultCount;
        ThumbnailNames thumbNames;
        ProgressRepaintPace pace;
        // i counts images from 1 for the progress bar and the image blocks, while the lists are
        // read at i - 1; the loop stops after the first write error.
        for (qint32 i = 1; i <= count && written; ++i) {
            // Keeps the window answering during the run; Exit, Escape and closing only beep while
            // exporting_ is set.
            QCoreApplication::processEvents();
            ProgressBar1->setValue(i);
            lblCurrent->setText(QString::number(i));
            // Forced repaints happen only when the pace says they are due, which limits their cost
            // on long results.
            if (pace.due()) {
                ProgressBar1->repaint();
                lblCurrent->repaint();
            }
            // value() returns an empty string for an index past the end of the list.
            const QString fileName = results.ResultFiles.value(i - 1);
            const QString folder = results.ResultFolders.value(i - 1);
            QString thumbPath;
            if (optThumbnails->value() == 0) {
                const QString candidate = ThumbsFolder() + thumbNames.take(fileName);
                QByteArray stored;
                // thumbPath stays empty when the thumbnail cannot be written, so that image's
                // block gets an empty thumbnail path.
                if (WriteExportThumbnail(folder + fileName, candidate, &stored))
                    thumbPath = candidate;
                QImage picture;
                // The BMP bytes that WriteExportThumbnail gives back are shown in the preview,
                // scaled to the label.
                if (!stored.isEmpty() && picture.loadFromData(stored, "BMP"))
                    picThumb->setPixmap(QPixmap::fromImage(picture.scaled(picThumb->size(), Qt::KeepAspectRatio,
                                                                          Qt::SmoothTransformation)));
            }
            // A failed query is reported by ExecuteReporting and skips the image without checking
            // the file.
            if (!ExecuteReporting(db.get(), ImageRowStatement(folder, fileName), result, QStringLiteral("Cannot get data")))
                continue;
            // An image that left the catalogue since the search has no row to export.
            if (result.ResultRowCount >= 1)
                file.writeLines(ImageBlockLines(result, 1, i, fileName, thumbPath));
            // The file's error string is read after each image; any error ends the loop at the
            // next test.
            written = file.errorString().isEmpty();
        }
        picThumb->clear();
        SQLITE_CloseDB(db);
        lblCurrent->hide();
    }
    // The footer is written even when the database failed or the loop stopped early.
    file.writeLine(QLatin1String(ExportFooterLine));
    // commit's failure is shown with the file's native path and its error.
    if (!file.commit())
        ShowMessage(QStringLiteral("Cannot create '") + QDir::toNativeSeparators(ExportFilePath()) +
                        QStringLiteral("'\r\n") + file.errorString(),
                    MsgIcon::Error);
    ProgressBar1->setValue(0);
    cmdExportXML->setEnabled(true);
    lstXSL->setEnabled(true);
    cmdDisplayXML->setEnabled(true);
    // Cleared only at the end, which lets Exit, Escape and closing work again.
    exporting_ = false;
}

void frmExportXML::cmdCancel_Click()
{
    // Exit is refused while an export runs.
    if (exporting_) {
        Beep();
        return;
    }
    // Exit closes with accept, not reject.
    accept();
}

void frmExportXML::reject()
{
    // Escape and other rejects are refused during an export as well.
    if (exporting_) {
        Beep();
        return;
    }
    QDialog::reject();
}

void frmExportXML::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through cmdCancel_Click, so it closes with accept just as Exit does.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmExportXML::closeEvent(QCloseEvent* event)
{
    // Closing from the title bar is ignored during an export.
    if (exporting_) {
        Beep();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
