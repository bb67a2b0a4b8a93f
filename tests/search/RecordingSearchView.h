// A search view that keeps the state the run leaves on the main window and the order of the
// calls, so that tests see what a user would see.
#pragma once

#include "search/SearchView.h"

// Each getter returns a request field the test sets beforehand, and getters record nothing. Each
// setter or action stores its value, if it has one, and appends a tag to calls; tags that carry a
// value include it, as in "found=3".
class RecordingSearchView : public SearchView {
public:
    // The request.
    QString boxText;
    bool wholeWord = false;
    SearchOperator op = SearchOperator::ExactExpression;
    QStringList history;

    // What the window shows.
    QString checkMarkFrameCaption = QStringLiteral("<unset>");
    // "<unset>" lets a test tell a caption that was never set from one that was set to empty text.
    QString imagesFrameCaption = QStringLiteral("<unset>");
    QString foundCaption = QStringLiteral("<unset>");
    // The found caption starts visible and the searching indicator hidden, so a test sees any call
    // that changes either one.
    bool foundVisible = true;
    bool searchingVisible = false;
    QString altTerm;
    bool altTermVisible = false;
    bool resultToolsEnabled = false;
    bool pagingEnabled = false;
    bool busy = false;
    // Tests clear this list before a run, then check it with contains() or isEmpty().
    QStringList calls; // every call, in order

    QString searchBoxText() const override { return boxText; }
    bool wholeWordChecked() const override { return wholeWord; }
    SearchOperator selectedOperator() const override { return op; }
    QStringList searchHistory() const override { return history; }
    void setSearchHistory(const QStringList& entries) override { history = entries; calls << "history"; }
    void setSearchBoxText(const QString& text) override { boxText = text; calls << "boxText"; }
    void clearShiftPressed() override { calls << "clearShift"; }
    void setCheckMarkFrameCaption(const QString& c) override { checkMarkFrameCaption = c; calls << "checkMarkFrame"; }
    void setImagesFrameCaption(const QString& c) override { imagesFrameCaption = c; calls << "imagesFrame"; }
    void setFoundCaption(const QString& c) override { foundCaption = c; calls << "found=" + c; }
    void setFoundVisible(bool v) override { foundVisible = v; calls << QString("foundVisible=%1").arg(v); }
    void setSearchingVisible(bool v) override { searchingVisible = v; calls << QString("searching=%1").arg(v); }
    // Showing the alternative term also makes it visible; hiding it clears the text as well.
    void showAlternativeTerm(const QString& t) override { altTerm = t; altTermVisible = true; calls << "alt=" + t; }
    void hideAlternativeTerm() override { altTerm.clear(); altTermVisible = false; calls << "hideAlt"; }
    void redraw() override { calls << "redraw"; }
    void setResultToolsEnabled(bool e) override { resultToolsEnabled = e; calls << QString("tools=%1").arg(e); }
    void setPagingEnabled(bool e) override { pagingEnabled = e; calls << QString("paging=%1").arg(e); }
    void setBusyPointer(bool b) override { busy = b; calls << QString("busy=%1").arg(b); }
    void clearThumbnailGrid() override { calls << "clearGrid"; }
    void showSearchOptionsSummary() override { calls << "summary"; }
    void showResultsPage() override { calls << "showPage"; }
    void focusFirstThumbnail() override { calls << "focus"; }
};
