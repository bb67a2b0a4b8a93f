// The search panel of the main window: starting a search (button, Enter, dropped text), the
// search box's focus rule, emptying the history, and the interplay of the whole-word,
// translation and accents boxes with the operator buttons and the settings they write; with
// the enabled states that the search options settle and the summary of the options.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QLabel;
class frmMarbotane;
class MainWindowSearchView;

// Another window's search on the main window (a keyword, a word of the analysis): the text
// becomes the search text and is searched. Nothing without a main window.
void SearchOnMainWindow(frmMarbotane* window, const QString& text);

class SearchPanel : public QObject {
    Q_OBJECT
public:
    explicit SearchPanel(frmMarbotane* window);
    ~SearchPanel() override;
    static SearchPanel* of(const frmMarbotane* window);

    void cmdSearch_Click();
    void lstTxtSearch_KeyPress(int KeyAscii);
    // Dropped text becomes the search text and is searched; anything else is ignored.
    void lstTxtSearch_OLEDragDrop(const QString& text, bool hasText);
    void lstTxtSearch_GotFocus();
    void lstTxtSearch_LostFocus();
    void cmdErase_Click();
    void chkWholeWord_Click();
    void chkTranslation_Click();
    void chkSearchWithoutAccents_Click();
    void optOperator_Click(int Index);

    void UpdateSearchControls();
    // Places the translation arrow and the alternative term beside the keyword catalogue's
    // link, as the window's design has them where the link's caption leaves the room; else on
    // the accents box's line, between the option button there and the box.
    void PlaceAlternativeTerm();
    void ShowSearchOptionsSummary();

    // Runs the search through the main window's view.
    void Search();

    // Off while the search box has the focus: the window's own key handling then leaves the
    // keys to the box.
    bool KeyPreview = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives the focus back to the current slot's thumbnail, when there is one.
    void focusCurrentSlot();

    frmMarbotane* w_;
    // Watched while the window goes, when its members are no longer to be read.
    QPointer<QWidget> link_;
    QPointer<QLabel> term_;
    std::unique_ptr<MainWindowSearchView> view_;
};
