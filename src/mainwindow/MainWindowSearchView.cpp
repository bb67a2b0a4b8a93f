// The main window's controls as the search run reads and writes them.
#include "mainwindow/MainWindowSearchView.h"

#include <QAction>
#include <QComboBox>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "mainwindow/ResultsPage.h"
#include "mainwindow/SearchPanel.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/UiServices.h"
#include "widgets/ClickLabel.h"
#include "widgets/TwipsLayout.h"

QString MainWindowSearchView::searchBoxText() const { return w_->lstTxtSearch->currentText(); }

bool MainWindowSearchView::wholeWordChecked() const { return w_->chkWholeWord->isChecked(); }

// The operator radios are read by index: 1 means all words and 2 any word. Anything else,
// including no radio checked, falls back to the exact expression.
SearchOperator MainWindowSearchView::selectedOperator() const
{
    if (w_->optOperator[1]->isChecked())
        return SearchOperator::AllWords;
    if (w_->optOperator[2]->isChecked())
        return SearchOperator::AnyWord;
    return SearchOperator::ExactExpression;
}

// Returns the combo box's items in list order; the typed edit text is included only if it is also
// an item.
QStringList MainWindowSearchView::searchHistory() const
{
    QStringList entries;
    for (int i = 0; i < w_->lstTxtSearch->count(); ++i)
        entries << w_->lstTxtSearch->itemText(i);
    return entries;
}

// clear() also empties the edit text, so the typed text is read first and put back after the new
// items are added; without this the search box would lose what is being typed.
void MainWindowSearchView::setSearchHistory(const QStringList& entries)
{
    const QString text = w_->lstTxtSearch->currentText();
    w_->lstTxtSearch->clear();
    w_->lstTxtSearch->addItems(entries);
    w_->lstTxtSearch->setEditText(text);
}

void MainWindowSearchView::setSearchBoxText(const QString& text) { w_->lstTxtSearch->setEditText(text); }

// Only resets the shared flag that a press on a slot sets, so the next slot click replaces the
// highlighted slots instead of adding to them.
void MainWindowSearchView::clearShiftPressed() { ShiftPressed = false; }

void MainWindowSearchView::setCheckMarkFrameCaption(const QString& caption) { w_->FrameCheckMark->setTitle(caption); }

void MainWindowSearchView::setImagesFrameCaption(const QString& caption) { w_->FrameImages->setTitle(caption); }

void MainWindowSearchView::setFoundCaption(const QString& caption)
{
    // The text is set before the label is fitted, because the fit is measured from the caption the
    // label holds.
    w_->lblFound->setText(caption);
    FitLabelToCaption(w_->lblFound);
}

void MainWindowSearchView::setFoundVisible(bool visible)
{
    // The count and its caption label are shown and hidden together.
    w_->lblFound->setVisible(visible);
    w_->lbllblFound->setVisible(visible);
}

void MainWindowSearchView::setSearchingVisible(bool visible) { w_->lblSearching->setVisible(visible); }

void MainWindowSearchView::showAlternativeTerm(const QString& term)
{
    // The text is set before the panel places the term, so the placement sees the new caption;
    // repaint() draws both at once instead of waiting for the event loop.
    w_->lblTranslation->setText(term);
    SearchPanel::of(w_)->PlaceAlternativeTerm();
    w_->lblTranslation->show();
    w_->picTranslation->show();
    w_->lblTranslation->repaint();
    w_->picTranslation->repaint();
}

void MainWindowSearchView::hideAlternativeTerm()
{
    w_->lblTranslation->clear();
    w_->lblTranslation->hide();
    w_->picTranslation->hide();
}

void MainWindowSearchView::redraw() { w_->repaint(); }

void MainWindowSearchView::setResultToolsEnabled(bool enabled)
{
    // These five commands follow one switch; setApplyTemplateEnabled can still change the template
    // command on its own afterwards.
    frmMarbotane::EnableCommand(w_->mnuStatistics, enabled);
    frmMarbotane::EnableCommand(w_->cmdStatistics, enabled);
    frmMarbotane::EnableCommand(w_->mnuApplyTemplate, enabled);
    frmMarbotane::EnableCommand(w_->mnuCopyImages, enabled);
    frmMarbotane::EnableCommand(w_->mnuSlideshow, enabled);
}

void MainWindowSearchView::setApplyTemplateEnabled(bool enabled)
{
    frmMarbotane::EnableCommand(w_->mnuApplyTemplate, enabled);
}

void MainWindowSearchView::setPagingEnabled(bool enabled)
{
    // Each paging button takes the pixmap of the matching enabled or disabled picture label, so
    // its look follows its state: with enabled false, cmdBegin is disabled and shows
    // picBeginDisabled's pixmap.
    const std::pair<ClickLabel*, QLabel*> buttons[] = {
        {w_->cmdBegin, enabled ? w_->picBeginEnabled : w_->picBeginDisabled},
        {w_->cmdBack, enabled ? w_->picBackEnabled : w_->picBackDisabled},
        {w_->cmdForward, enabled ? w_->picForwardEnabled : w_->picForwardDisabled},
        {w_->cmdEnd, enabled ? w_->picEndEnabled : w_->picEndDisabled},
    };
    for (const auto& [button, picture] : buttons) {
        button->setEnabled(enabled);
        button->setPixmap(picture->pixmap());
    }
}

void MainWindowSearchView::setBusyPointer(bool busy) { UiServices::instance().setWaitCursor(busy); }

void MainWindowSearchView::clearThumbnailGrid() { ResultsPage::of(w_)->ClearThumbnailGrid(); }

void MainWindowSearchView::showSearchOptionsSummary() { SearchPanel::of(w_)->ShowSearchOptionsSummary(); }

void MainWindowSearchView::showResultsPage() { ResultsPage::of(w_)->ShowResultsPage(); }

// The first slot of the page takes the focus.
void MainWindowSearchView::focusFirstThumbnail() { w_->ImageThumb[0]->setFocus(); }
