// The windows the editor opens beside its fields: the value list under a field's list button
// (the right button offers the list editor instead), the code chooser from the code links, the
// TGM browser, the keyword catalogue in use mode; and the code views that give way to their
// plain text boxes while a code in them is unknown. Also the wiring of the list controls'
// keys, presses and focus to their handlers.
#include "editor/frmEditIPTC.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include "editor/EditorPickers.h"
#include "vocabularies/VocabularyEditor.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

// The handlers take button numbers: 1 for left, 2 for right, 4 for middle, and 0 for any other
// button; cmdPopupList_MouseDown tests for 2.
int ButtonNumber(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// One filter is installed on the list controls, the code views and each list button. It forwards
// events to the window's handlers and returns true only where it takes the event for itself.
class ListControlWatcher final : public QObject {
public:
    explicit ListControlWatcher(frmEditIPTC* window) : window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        frmEditIPTC& w = *window_;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
            // The entry boxes hold one line: Enter adds instead of breaking it.
            if (enter && watched == w.rtfKeyword) {
                // The handlers take key codes; Enter is passed as 13 and Delete as 46.
                w.rtfKeyword_KeyDown(13);
                return true;
            }
            if (enter && watched == w.rtfSupplementalCategory) {
                w.rtfSupplementalCategory_KeyDown(13);
                return true;
            }
            // Delete is not taken, so the list also receives the key.
            if (key == Qt::Key_Delete && watched == w.lstKeywords)
                w.lstKeywords_KeyDown(46);
            if (key == Qt::Key_Delete && watched == w.lstSupplementalCategories)
                w.lstSupplementalCategories_KeyDown(46);
            return false;
        }
        case QEvent::FocusIn:
            // The field numbers 47, 51 and 52 are the ones CodeView_GotFocus maps back to its
            // three views; any other watched widget goes to ListControl_GotFocus.
            if (watched == w.rtfSubjectCodes)
                w.CodeView_GotFocus(47);
            else if (watched == w.rtfGenres)
                w.CodeView_GotFocus(51);
            else if (watched == w.rtfScenes)
                w.CodeView_GotFocus(52);
            else
                w.ListControl_GotFocus();
            return false;
        case QEvent::MouseButtonPress: {
            // indexOf gives -1 for widgets other than the list buttons, so only the buttons record
            // a press.
            const int index = w.cmdPopupList.indexOf(qobject_cast<QWidget*>(watched));
            if (index >= 0) {
                const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
                // MouseDown sets FlagRightButton before any click handler runs; pressedRight_
                // remembers which button a right press landed on.
                w.cmdPopupList_MouseDown(index, ButtonNumber(button));
                pressedRight_ = button == Qt::RightButton ? index : -1;
            }
            return false;
        }
        case QEvent::MouseButtonRelease: {
            // A button answers its left click itself; the right one is a click here too.
            const int index = w.cmdPopupList.indexOf(qobject_cast<QWidget*>(watched));
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A right click is completed only when it is released on the same button it was
            // pressed on, and inside that button. The release is taken either way. A left release
            // is passed on, so the button's own clicked signal calls cmdPopupList_Click.
            if (index >= 0 && index == pressedRight_ && mouse->button() == Qt::RightButton) {
                pressedRight_ = -1;
                if (static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint()))
                    w.cmdPopupList_Click(index);
                return true;
            }
            return false;
        }
        default:
            return false;
        }
    }

private:
    frmEditIPTC* window_;
    int pressedRight_ = -1;
};

} // namespace

// Must run once, after the controls exist: a second call would connect every handler twice and
// install the filter again.
void frmEditIPTC::ConnectListControls()
{
    connect(cmdAddKeyword, &QPushButton::clicked, this, &frmEditIPTC::cmdAddKeyword_Click);
    connect(cmdReplaceKeyword, &QPushButton::clicked, this, &frmEditIPTC::cmdReplaceKeyword_Click);
    connect(cmdRemoveKeyword, &QPushButton::clicked, this, &frmEditIPTC::cmdRemoveKeyword_Click);
    connect(cmdSortKeywords, &QPushButton::clicked, this, &frmEditIPTC::cmdSortKeywords_Click);
    connect(cmdAddSupplementalCategory, &QPushButton::clicked, this, &frmEditIPTC::cmdAddSupplementalCategory_Click);
    connect(cmdReplaceSupplementalCategory, &QPushButton::clicked, this, &frmEditIPTC::cmdReplaceSupplementalCategory_Click);
    connect(cmdRemoveSupplementalCategory, &QPushButton::clicked, this, &frmEditIPTC::cmdRemoveSupplementalCategory_Click);
    connect(cmdRemoveAllSupplementalCategory, &QPushButton::clicked, this, &frmEditIPTC::cmdRemoveAllSupplementalCategory_Click);
    // A click on an item, or moving the selection with the keys, shows the item in the entry.
    connect(lstKeywords, &QListWidget::itemClicked, this, &frmEditIPTC::lstKeywords_Click);
    connect(lstKeywords, &QListWidget::itemSelectionChanged, this, &frmEditIPTC::lstKeywords_Click);
    connect(lstSupplementalCategories, &QListWidget::itemClicked, this, &frmEditIPTC::lstSupplementalCategories_Click);
    connect(lstSupplementalCategories, &QListWidget::itemSelectionChanged, this, &frmEditIPTC::lstSupplementalCategories_Click);
    connect(lblKeyword, &ClickLabel::pressed, this, [this](Qt::MouseButton b) { lblKeyword_MouseDown(ButtonNumber(b)); });
    connect(lblKeyword, &ClickLabel::doubleClicked, this, &frmEditIPTC::lblKeyword_DblClick);

    // connectEach hands each handler the index of the control that sent the signal.
    cmdPopupList.connectEach(&QToolButton::clicked, this, [this](int i) { cmdPopupList_Click(i); });
    connect(PopupMenuEditList, &QAction::triggered, this, &frmEditIPTC::PopupMenuEditList_Click);
    lblCodes.connectEach(&ClickLabel::clicked, this, [this](int i) { lblCodes_Click(i); });
    lblTGM.connectEach(&ClickLabel::clicked, this, [this](int i) { lblTGM_Click(i); });
    lblUseKeywordCatalog.connectEach(&ClickLabel::clicked, this, [this](int i) { lblUseKeywordCatalog_Click(i); });

    lblTxtIPTC.connectEach(&ClickLabel::doubleClicked, this, [this](int i) { lblTxtIPTC_DblClick(i); });
    // Connected one by one, because the pressed signal carries the button and the index must be
    // captured.
    for (int i : lblTxtIPTC.indexes())
        connect(lblTxtIPTC[i], &ClickLabel::pressed, this, [this, i](Qt::MouseButton b) { lblTxtIPTC_MouseDown(i, ButtonNumber(b)); });
    connect(lblTxtCopyrightStatus, &ClickLabel::pressed, this, [this](Qt::MouseButton b) { lblTxtCopyrightStatus_MouseDown(ButtonNumber(b)); });
    lblCopyright.connectEach(&ClickLabel::clicked, this, [this](int i) { lblCopyright_Click(i); });
    connect(PopupMenuFieldLowercase, &QAction::triggered, this, &frmEditIPTC::PopupMenuFieldLowercase_Click);
    connect(PopupMenuFieldUppercase, &QAction::triggered, this, &frmEditIPTC::PopupMenuFieldUppercase_Click);

    listWatcher_ = new ListControlWatcher(this);
    for (QWidget* w : std::initializer_list<QWidget*>{lstKeywords, lstSupplementalCategories, rtfKeyword, rtfSupplementalCategory,
                                                      rtfSubjectCodes, rtfGenres, rtfScenes})
        w->installEventFilter(listWatcher_);
    for (int i : cmdPopupList.indexes())
        cmdPopupList[i]->installEventFilter(listWatcher_);
}

// ---- value lists ----

void frmEditIPTC::cmdPopupList_MouseDown(int Index, int Button)
{
    Q_UNUSED(Index);
    // Kept for the click that follows, which opens either the value list or the list editor.
    FlagRightButton = Button == 2;
}

void frmEditIPTC::cmdPopupList_Click(int Index)
{
    // CurrentField records the field whose list button was clicked.
    CurrentField = qint16(Index);
    Pickers().showValueList(qint16(Index), FlagRightButton);
}

void frmEditIPTC::PopupMenuEditList_Click() { Pickers().openListEditor(); }

// ---- vocabulary links ----

void frmEditIPTC::lblCodes_Click(int Index)
{
    // Maps link index to field number; links 0 and 3 both open field 47, and an index outside the
    // table does nothing.
    static constexpr qint16 Fields[] = {47, 52, 51, 47, 57, 951};
    if (Index < 0 || Index >= int(std::size(Fields)))
        return;
    CurrentField = Fields[Index];
    Pickers().openCodeChooser(Fields[Index]);
}

void frmEditIPTC::lblTGM_Click(int Index)
{
    // Links 0 and 1 select TGM 1; every other link selects TGM 2.
    SelectedTgm = Index == 0 || Index == 1 ? 1 : 2;
    Pickers().openTgmBrowser(SelectedTgm);
}

void frmEditIPTC::lblUseKeywordCatalog_Click(int Index)
{
    Q_UNUSED(Index);
    Pickers().openKeywordCatalog();
}

void frmEditIPTC::CodeView_GotFocus(int Field)
{
    // Field 47 is the subject codes view, 51 the genres view, and any other number the scenes
    // view.
    QTextEdit* view = Field == 47 ? rtfSubjectCodes : Field == 51 ? rtfGenres : rtfScenes;
    // Every code known: the view stays, read-only.
    if (view->isReadOnly())
        return;
    // The plain text box of the same field number takes the view's place and the focus, so the
    // codes can be edited as text.
    txtIPTC[Field]->setVisible(true);
    view->setVisible(false);
    txtIPTC[Field]->setFocus();
}
