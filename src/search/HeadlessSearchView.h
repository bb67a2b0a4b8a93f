// A search view without a window: it holds a request and a history and ignores every state
// that a window would show. For searches run from the command line and by the benchmarks.
#pragma once

#include "search/SearchView.h"

class HeadlessSearchView : public SearchView {
public:
    QString text;
    bool wholeWord = false;
    SearchOperator op = SearchOperator::ExactExpression;
    QStringList history;

    QString searchBoxText() const override { return text; }
    bool wholeWordChecked() const override { return wholeWord; }
    SearchOperator selectedOperator() const override { return op; }
    QStringList searchHistory() const override { return history; }
    void setSearchHistory(const QStringList& entries) override { history = entries; }
    void setSearchBoxText(const QString& t) override { text = t; }
    void clearShiftPressed() override {}
    void setCheckMarkFrameCaption(const QString&) override {}
    void setImagesFrameCaption(const QString&) override {}
    void setFoundCaption(const QString&) override {}
    void setFoundVisible(bool) override {}
    void setSearchingVisible(bool) override {}
    void showAlternativeTerm(const QString&) override {}
    void hideAlternativeTerm() override {}
    void redraw() override {}
    void setResultToolsEnabled(bool) override {}
    void setPagingEnabled(bool) override {}
    void setBusyPointer(bool) override {}
    void clearThumbnailGrid() override {}
    void showSearchOptionsSummary() override {}
    void showResultsPage() override {}
    void focusFirstThumbnail() override {}
};
