// frmExportXML: exports the current result to "XML/Marbotane.xml" of the program folder, with a
// JPEG thumbnail of each image in "XML/thumbs" when asked, and shows the export: raw, or through
// a stylesheet of the export folder as a web page or, for formatting objects, as a PDF made by
// "XML/fop.sh". Modal over the main window. frmExportXML.cpp holds the controls and the export,
// frmExportXMLDisplay.cpp the display.
#pragma once

#include <QDialog>

#include "widgets/WindowKit.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The time fop.sh may take before it is stopped.
extern int FopTimeLimitSeconds;

class frmExportXML : public QDialog {
    Q_OBJECT
public:
    explicit frmExportXML(QWidget* owner = nullptr);
    ~frmExportXML() override;

    // Shows the window modal over owner and waits until it closes.
    static void Show(QWidget* owner);

    // The paths of the export.
    static QString ExportFolder();   // XML/ of the program folder
    static QString ThumbsFolder();   // XML/thumbs/
    static QString ExportFilePath(); // XML/Marbotane.xml

    // ---- handlers ----
    void Form_Load();
    void cmdExportXML_Click();
    void cmdCancel_Click();
    void cmdDisplayXML_Click();
    void FillStylesheetList();

    // ---- controls ----
    QGroupBox* FrameXMLFilename;
    QPushButton* cmdExportXML;
    QLabel* lblXMLFile;
    QLabel* picThumb;
    QProgressBar* ProgressBar1;
    QLabel* lblMin;
    QLabel* lblMax;
    QLabel* lblCurrent;
    QLabel* lblTitle;
    QLineEdit* txtXMLTitle;
    OptionGroup* optThumbnails;
    QGroupBox* FrameDisplayXML;
    QPushButton* cmdDisplayXML;
    QLabel* lblSelectXSL;
    QComboBox* lstXSL;
    QLabel* lblDisplayMessage;
    QPushButton* cmdCancel;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void createControls();
    void showDisplayStep(const QString& key, bool highlight);
    // Runs fop.sh on the formatting objects, then opens the PDF.
    void makeAndOpenPdf();

    bool exporting_ = false;
};
