// The search run's view of the main window: what the search reads of the search panel and
// writes to the counters, the result tools, the paging buttons and the result page.
#pragma once

#include "search/SearchView.h"

class frmMarbotane;

class MainWindowSearchView : public SearchView {
public:
    explicit MainWindowSearchView(frmMarbotane* window) : w_(window) {}

    QString searchBoxText() const override;
    bool wholeWordChecked() const override;
    SearchOperator selectedOperator() const override;
    QStringList searchHistory() const override;
    void setSearchHistory(const QStringList& entries) override;
    void setSearchBoxText(const QString& text) override;
    void clearShiftPressed() override;
    void setCheckMarkFrameCaption(const QString& caption) override;
    void setImagesFrameCaption(const QString& caption) override;
    void setFoundCaption(const QString& caption) override;
    void setFoundVisible(bool visible) override;
    void setSearchingVisible(bool visible) override;
    void showAlternativeTerm(const QString& term) override;
    void hideAlternativeTerm() override;
    void redraw() override;
    void setResultToolsEnabled(bool enabled) override;
    void setApplyTemplateEnabled(bool enabled) override;
    void setPagingEnabled(bool enabled) override;
    void setBusyPointer(bool busy) override;
    void clearThumbnailGrid() override;
    void showSearchOptionsSummary() override;
    void showResultsPage() override;
    void focusFirstThumbnail() override;

private:
    frmMarbotane* w_;
};
