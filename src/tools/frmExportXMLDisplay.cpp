// The display of the export: the stylesheet list, the raw file, the transformed output and the
// PDF made from formatting objects by fop.sh.
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "common/LanguageTexts.h"
#include "common/ListOrder.h"
#include "common/Settings.h"
#include "platform/Shell.h"
#include "platform/UiServices.h"
#include "tools/XslDisplay.h"
#include "tools/frmExportXML.h"
#include "widgets/DialogKit.h"

// Five minutes by default.
int FopTimeLimitSeconds = 300;

namespace {
// fop.sh's last lines of error output that its failure box quotes.
constexpr int QuotedErrorLines = 20;

// The combo box's entry for showing the raw file; cmdDisplayXML_Click compares the chosen text
// with it.
QString NoStylesheetText() { return Txt(QStringLiteral("Interface/None3")); }
} // namespace

void frmExportXML::FillStylesheetList()
{
    lstXSL->clear();
    QStringList entries = StylesheetFiles(ExportFolder());
    const QString none = NoStylesheetText();
    // The entry goes at its sorted place among the stylesheet names.
    entries.insert(ListInsertPosition(entries, none), none);
    lstXSL->addItems(entries);
    const QString remembered = ReadTextSetting(QStringLiteral("XML"), QStringLiteral("XSLFile"));
    // With nothing remembered the first entry is chosen, which may be a stylesheet rather than the
    // entry for none.
    if (remembered.isEmpty()) {
        lstXSL->setCurrentIndex(0);
        return;
    }
    const int at = int(entries.indexOf(remembered));
    // A remembered stylesheet that has left the export folder falls back to the entry for none.
    lstXSL->setCurrentIndex(at >= 0 ? at : int(entries.indexOf(none)));
}

void frmExportXML::showDisplayStep(const QString& key, bool highlight)
{
    // The highlight colour marks the last step reached; red is used otherwise, and an empty key
    // clears the message.
    SetTextColour(lblDisplayMessage,
                  highlight ? palette().color(QPalette::Active, QPalette::Highlight) : QColor(255, 0, 0));
    lblDisplayMessage->setText(key.isEmpty() ? QString() : Txt(QStringLiteral("Messages/") + key));
    // Repainted at once because the transform runs without returning to the event loop.
    lblDisplayMessage->repaint();
}

void frmExportXML::cmdDisplayXML_Click()
{
    showDisplayStep(QString(), false);
    const QString exportPath = ExportFilePath();
    // The display needs an export file; without one the warning shows the path it looked for.
    if (!QFileInfo::exists(exportPath)) {
        ShowMessage(Txt(QStringLiteral("Messages/MissingXMLExport")) + QStringLiteral("\r\n") + exportPath,
                    MsgIcon::Warning);
        return;
    }
    const QString chosen = lstXSL->currentText();
    // The choice is remembered before the transform is tried, so a failing stylesheet is still
    // offered first next time.
    WriteTextSetting(QStringLiteral("XML"), QStringLiteral("XSLFile"), chosen);
    if (chosen == NoStylesheetText()) {
        ShellOpenFile(exportPath);
        return;
    }
    cmdDisplayXML->setEnabled(false);
    // The callback shows each step as it starts: LoadingStylesheet shows "AnalysingXSL",
    // LoadingExport "AnalysingXML" and any other step "TransformingXML".
    const XslOutcome outcome = TransformExport(exportPath, ExportFolder() + chosen, [this](XslStep step) {
        showDisplayStep(step == XslStep::LoadingStylesheet ? QStringLiteral("AnalysingXSL")
                        : step == XslStep::LoadingExport   ? QStringLiteral("AnalysingXML")
                                                           : QStringLiteral("TransformingXML"),
                        false);
    });
    switch (outcome.failure) {
    case XslOutcome::Stylesheet:
        ShowMessageTitled(QStringLiteral("Error loading the Transform"),
                          QStringLiteral("XSL file: ") + chosen + QStringLiteral("\r\n") + outcome.detail, MsgIcon::Error);
        break;
    case XslOutcome::Export:
        ShowMessageTitled(QStringLiteral("Error loading the XML"),
                          QStringLiteral("XML file: ") + QFileInfo(exportPath).fileName() + QStringLiteral("\r\n") +
                              outcome.detail,
                          MsgIcon::Error);
        break;
    case XslOutcome::Transformation:
        ShowMessageTitled(QString(), outcome.detail, MsgIcon::Error);
        break;
    case XslOutcome::None:
        showDisplayStep(QStringLiteral("Displaying"), true);
        if (outcome.formattingObjects())
            makeAndOpenPdf();
        else
            ShellOpenFile(outcome.outputPath);
        break;
    }
    // The button comes back after every outcome, failures included.
    cmdDisplayXML->setEnabled(true);
}

void frmExportXML::makeAndOpenPdf()
{
    const QString pdf = ExportFolder() + QStringLiteral("Marbotane.pdf");
    // Removed first so that a PDF found afterwards can only come from this run of fop.sh.
    QFile::remove(pdf);
    const QString script = ExportFolder() + QStringLiteral("fop.sh");
    // fop.sh runs without arguments and is stopped after FopTimeLimitSeconds.
    const ShellWaitResult run = ShellAndWait(script, QStringList(), FopTimeLimitSeconds);
    if (run.timedOut) {
        // What it left is a fragment of a document.
        QFile::remove(pdf);
        // The message's "#" is replaced by the limit, so with the default it reads 300.
        ShowMessage(Txt(QStringLiteral("Messages/FopTimedOut")).replace(QLatin1Char('#'), QString::number(FopTimeLimitSeconds)),
                    MsgIcon::Error);
        return;
    }
    // Only a script that started and exited with a nonzero code gets this message.
    if (run.started && run.exitCode != 0) {
        QStringList lines = run.errorOutput.split(u'\n', Qt::SkipEmptyParts);
        // Trailing carriage returns are cut so the lines joined with CR LF below do not double
        // them.
        for (QString& line : lines)
            if (line.endsWith(u'\r'))
                line.chop(1);
        if (lines.size() > QuotedErrorLines)
            lines = lines.mid(lines.size() - QuotedErrorLines);
        ShowMessage(Txt(QStringLiteral("Messages/FopFailed")).replace(QLatin1Char('#'), QString::number(run.exitCode)) +
                        QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n")),
                    MsgIcon::Error);
    }
    ShellOpenFile(pdf);
}
