// The window side of the folder scan: the Scan button hands the ticked rows to the scan engine
// and shows what it reports (the bold row, the progress list newest first, the thumbnail
// preview), swaps Scan and Cancel while it runs, and afterwards rebuilds the list, which
// refreshes the totals of both windows, and shows the elapsed time.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "catalogue/FolderScan.h"
#include "catalogue/frmDatabase.h"
#include "common/Settings.h"

class frmDatabaseScanView : public ScanView {
public:
    explicit frmDatabaseScanView(frmDatabase& window) : w_(window) {}

    int folderRowCount() const override { return w_.lvFolders->topLevelItemCount(); }

    ScanFolderRow folderRow(int index) const override
    {
        const QTreeWidgetItem* item = w_.lvFolders->topLevelItem(index);
        if (!item)
            return {};
        return {item->text(frmDatabase::ColFolder), item->checkState(frmDatabase::ColFolder) == Qt::Checked,
                item->data(frmDatabase::ColFolder, Qt::UserRole).toInt()};
    }

    void setFolderRowBold(int index, bool bold) override
    {
        QTreeWidgetItem* item = w_.lvFolders->topLevelItem(index);
        if (!item)
            return;
        for (int column = 0; column < w_.lvFolders->columnCount(); ++column) {
            QFont font = item->font(column);
            font.setBold(bold);
            item->setFont(column, font);
        }
        w_.lvFolders->viewport()->update();
    }

    void progressChanged(const QStringList& newestFirst) override
    {
        QListWidget* list = w_.sqlOutPut;
        // One new line on top of what is shown: add it and drop the oldest beyond the limit,
        // rather than refilling the list for every file.
        if (!newestFirst.isEmpty() && list->count() > 0 && newestFirst.size() > 1 &&
            list->item(0)->text() == newestFirst.at(1)) {
            list->insertItem(0, newestFirst.first());
            while (list->count() > newestFirst.size())
                delete list->takeItem(list->count() - 1);
        } else {
            list->clear();
            list->addItems(newestFirst);
        }
        // The list lays its rows out on a zero timer, which a scan that keeps the event loop
        // busy would put off until its end: lay them out now so that the progress is seen.
        list->doItemsLayout();
    }

    void showPreview(const QImage& thumbnail, const QSize&) override { w_.setPreview(thumbnail); }
    void clearPreview() override { w_.clearPreview(); }

private:
    frmDatabase& w_;
};

void frmDatabase::cmdScan_Click()
{
    if (scanning())
        return;
    sqlOutPut->clear();
    lblStatus->clear();
    clearPreview();
    cmdCancel->show();
    cmdScan->hide();
    enableActionButtons(false, true);

    frmDatabaseScanView view(*this);
    FolderScan scan(view);
    scan_ = &scan;
    const ScanOutcome outcome = scan.run(ScanSettings{CatalogueDbPath, CreateThumbnails, ReCreateThumbnails});
    scan_ = nullptr;

    switch (outcome) {
    case ScanOutcome::UnknownCatalogue:
        CatalogueDbPath.clear();
        [[fallthrough]];
    case ScanOutcome::Busy:
        // Nothing was scanned: the buttons are as they were before.
        cmdScan->show();
        cmdCancel->hide();
        enableActionButtons(true, true);
        return;
    case ScanOutcome::OpenFailed:
        break;
    case ScanOutcome::TransactionFailed:
    case ScanOutcome::Failed:
    case ScanOutcome::Scanned:
        RefreshFolderList();
        cmdScan->setEnabled(false);
        break;
    }
    lblStatus->setText(scan.elapsedText());
    // The first name left out, with its folder, which the line has no room for.
    lblStatus->setToolTip(scan.unreachableNamesText());
    cmdScan->show();
    cmdCancel->hide();
    enableActionButtons(true, true);
}

void frmDatabase::cmdCancel_Click()
{
    if (scan_)
        scan_->cancel();
}
