// The search panel's handlers and the enabled states of its controls. A check box or option
// button set from code runs its handler at once (Qt's toggled signal), which the cascades
// below rely on: a handler that clears another box runs that box's handler to its end first.
#include "mainwindow/SearchPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <initializer_list>

#include "common/BusyGuard.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "mainwindow/MainWindowSearchView.h"
#include "mainwindow/ResultsPage.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/UiServices.h"
#include "search/SearchCatalogue.h"
#include "search/SearchOptionsSummary.h"
#include "widgets/ClickLabel.h"
#include "widgets/RichText.h"
#include "widgets/TwipsLayout.h"
#include "widgets/WindowKit.h"

namespace {
// The settings section under which the three check boxes' handlers write their flags.
const QString Section = QStringLiteral("SearchOptions");

// Sets only the Base role, the colour an edit's text area is filled with; the search box is given
// the button colour while it is disabled and white again once it is enabled.
void SetBase(QWidget* control, const QColor& colour)
{
    QPalette p = control->palette();
    p.setColor(QPalette::Base, colour);
    control->setPalette(p);
}
} // namespace

// The event filter goes on both the combo box and its line edit, so that the focus and drag events
// of either reach eventFilter.
SearchPanel::SearchPanel(frmMarbotane* window)
    : QObject(window), w_(window), view_(std::make_unique<MainWindowSearchView>(window))
{
    // The name that of() looks the panel up by; the two must match.
    setObjectName(QStringLiteral("SearchPanel"));
    connect(w_->cmdSearch, &QPushButton::clicked, this, &SearchPanel::cmdSearch_Click);
    connect(w_->cmdErase, &ClickLabel::clicked, this, &SearchPanel::cmdErase_Click);
    connect(w_->chkWholeWord, &QCheckBox::toggled, this, &SearchPanel::chkWholeWord_Click);
    connect(w_->chkTranslation, &QCheckBox::toggled, this, &SearchPanel::chkTranslation_Click);
    connect(w_->chkSearchWithoutAccents, &QCheckBox::toggled, this, &SearchPanel::chkSearchWithoutAccents_Click);
    connect(w_->optOperatorGroup, &OptionGroup::changed, this, &SearchPanel::optOperator_Click);
    if (QLineEdit* edit = w_->lstTxtSearch->lineEdit()) {
        // Enter in the edit is passed on as key code 13, so it starts a search only when the
        // search button is enabled.
        connect(edit, &QLineEdit::returnPressed, this, [this] { lstTxtSearch_KeyPress(13); });
        edit->installEventFilter(this);
        edit->setAcceptDrops(true);
    }
    w_->lstTxtSearch->installEventFilter(this);
    w_->lstTxtSearch->setAcceptDrops(true);
    // A caption of another language moves the term along.
    link_ = w_->lblUseKeywordCatalog;
    term_ = w_->lblTranslation;
    link_->installEventFilter(this);
}

SearchPanel::~SearchPanel() = default;

SearchPanel* SearchPanel::of(const frmMarbotane* window)
{
    // Looks only among the window's direct children, so a panel elsewhere is not found; null for a
    // null window or when no panel is attached.
    return window ? window->findChild<SearchPanel*>(QStringLiteral("SearchPanel"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

// ---- starting a search ----

void SearchOnMainWindow(frmMarbotane* window, const QString& text)
{
    if (!window)
        return;
    // The text is set even when no panel is attached; the search then does not run.
    window->lstTxtSearch->setEditText(text);
    if (SearchPanel* panel = SearchPanel::of(window))
        panel->Search();
}

void SearchPanel::Search()
{
    // The catalogue belongs to the long operation running now.
    if (BusyGuard::refuseIfBusy())
        return;
    // The search goes through the view object made in the constructor.
    SearchCatalogue(*view_);
}

void SearchPanel::cmdSearch_Click()
{
    // A click on the button always starts a plain search; Search() called from elsewhere keeps
    // both modes as they are.
    CurrentSearch().showCheckedOnly = false;
    CurrentSearch().userSqlQueryMode = false;
    Search();
}

void SearchPanel::lstTxtSearch_KeyPress(int KeyAscii)
{
    // Only 13 (Enter) counts, and only while the button is enabled.
    if (KeyAscii == 13 && w_->cmdSearch->isEnabled())
        cmdSearch_Click();
}

void SearchPanel::lstTxtSearch_OLEDragDrop(const QString& text, bool hasText)
{
    // A drop with no text, or an empty one, does nothing; otherwise the text replaces the box's
    // and the search runs without the button's resets of the two modes.
    if (!hasText || text.isEmpty())
        return;
    w_->lstTxtSearch->setEditText(text);
    Search();
}

void SearchPanel::lstTxtSearch_GotFocus() { KeyPreview = false; }

void SearchPanel::lstTxtSearch_LostFocus() { KeyPreview = true; }

void SearchPanel::cmdErase_Click()
{
    // Any answer but Yes keeps the history.
    if (ShowMessage(Txt(QStringLiteral("Interface/RemovePreviousSearches")), MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    // The history goes; the text being typed stays.
    const QString text = w_->lstTxtSearch->currentText();
    // clear() also empties the edit text, hence the saved text is written back.
    w_->lstTxtSearch->clear();
    w_->lstTxtSearch->setEditText(text);
}

// ---- the boxes and the operators ----

void SearchPanel::chkSearchWithoutAccents_Click()
{
    // Each setChecked below runs the other box's handler at once. Unchecking translation runs its
    // else branch, which enables operators 1 and 2 and this box, so the two operator disables must
    // come after it.
    if (w_->chkSearchWithoutAccents->isChecked()) {
        SearchWithoutAccents = true;
        w_->optOperatorGroup->setValue(0);
        w_->chkTranslation->setChecked(false);
        w_->chkTranslation->setEnabled(false);
        // Last, so that clearing the translation box (which enables them) does not stand.
        w_->optOperator[1]->setEnabled(false);
        w_->optOperator[2]->setEnabled(false);
        WriteFlagSetting(Section, QStringLiteral("SearchWithoutAccents"), true);
    } else {
        SearchWithoutAccents = false;
        w_->optOperator[1]->setEnabled(true);
        w_->optOperator[2]->setEnabled(true);
        w_->chkTranslation->setEnabled(true);
        WriteFlagSetting(Section, QStringLiteral("SearchWithoutAccents"), false);
    }
    focusCurrentSlot();
}

// Mirrors the accents handler: unchecking the accents box runs that handler's else branch, which
// enables operators 1 and 2, and they are disabled again just after.
void SearchPanel::chkTranslation_Click()
{
    if (w_->chkTranslation->isChecked()) {
        UseTranslation = true;
        w_->optOperatorGroup->setValue(0);
        w_->chkSearchWithoutAccents->setChecked(false);
        w_->chkSearchWithoutAccents->setEnabled(false);
        w_->optOperator[1]->setEnabled(false);
        w_->optOperator[2]->setEnabled(false);
        WriteFlagSetting(Section, QStringLiteral("UseTranslation"), true);
    } else {
        UseTranslation = false;
        w_->optOperator[1]->setEnabled(true);
        w_->optOperator[2]->setEnabled(true);
        w_->chkSearchWithoutAccents->setEnabled(true);
        WriteFlagSetting(Section, QStringLiteral("UseTranslation"), false);
    }
    focusCurrentSlot();
}

// Unlike the other two boxes, this one neither clears nor disables the others; it only forces
// operator 0 and locks operators 1 and 2 while it is checked.
void SearchPanel::chkWholeWord_Click()
{
    const bool on = w_->chkWholeWord->isChecked();
    if (on)
        w_->optOperatorGroup->setValue(0);
    w_->optOperator[1]->setEnabled(!on);
    w_->optOperator[2]->setEnabled(!on);
    WriteFlagSetting(Section, QStringLiteral("WholeWord"), on);
    focusCurrentSlot();
}

void SearchPanel::optOperator_Click(int Index)
{
    // Operator 0 is the one operator under which the three boxes apply. Unchecking translation and
    // whole word runs their handlers, which enable the accents box, so it is disabled last.
    if (Index == 0) {
        w_->chkTranslation->setEnabled(true);
        w_->chkWholeWord->setEnabled(true);
        w_->chkSearchWithoutAccents->setEnabled(true);
    } else {
        w_->chkTranslation->setChecked(false);
        w_->chkTranslation->setEnabled(false);
        w_->chkWholeWord->setChecked(false);
        w_->chkWholeWord->setEnabled(false);
        w_->chkSearchWithoutAccents->setEnabled(false);
    }
    focusCurrentSlot();
}

// Gives the focus back to the lowest highlighted slot after a box or option was clicked; nothing
// moves when no slot is highlighted.
void SearchPanel::focusCurrentSlot()
{
    if (const ResultsPage* page = ResultsPage::of(w_)) {
        const int slot = page->CurrentSlot();
        if (slot >= 0)
            w_->ImageThumb[slot]->setFocus();
    }
}

// ---- enabled states and summary ----

void SearchPanel::UpdateSearchControls()
{
    // In either metadata mode the text, the erase button, the three boxes and every operator are
    // disabled.
    if (WithoutMetadata || WithMetadata) {
        // The search text is not used.
        w_->lstTxtSearch->setEditText(QString());
        SetBase(w_->lstTxtSearch, w_->palette().color(QPalette::Button));
        w_->lstTxtSearch->setEnabled(false);
        w_->cmdErase->setEnabled(false);
        w_->cmdErase->setPixmap(w_->picEraseDisabled->pixmap());
        // Unchecking each box runs its handler, which also writes its flag as false to the
        // settings, so the boxes stay off after a restart.
        for (QCheckBox* box : {w_->chkWholeWord, w_->chkTranslation, w_->chkSearchWithoutAccents}) {
            box->setChecked(false);
            box->setEnabled(false);
        }
        // Whatever the boxes' handlers enabled on their way, all six end disabled.
        for (QCheckBox* box : {w_->chkWholeWord, w_->chkTranslation, w_->chkSearchWithoutAccents})
            box->setEnabled(false);
        // Operator 0 included, unlike the enabled branch, which turns it back on.
        for (int i : w_->optOperator.indexes())
            w_->optOperator[i]->setEnabled(false);
    } else {
        // The boxes keep their checked state; operators 1 and 2 follow the flags, so with
        // UseTranslation set they stay disabled as chkTranslation_Click would leave them; whole
        // word is not in that test.
        SetBase(w_->lstTxtSearch, Qt::white);
        w_->lstTxtSearch->setEnabled(true);
        w_->cmdErase->setEnabled(true);
        w_->cmdErase->setPixmap(w_->picErase->pixmap());
        for (QWidget* control : std::initializer_list<QWidget*>{w_->chkWholeWord, w_->chkTranslation,
                                                                w_->chkSearchWithoutAccents, w_->optOperator[0]})
            control->setEnabled(true);
        const bool exactOnly = UseTranslation || SearchWithoutAccents;
        w_->optOperator[1]->setEnabled(!exactOnly);
        w_->optOperator[2]->setEnabled(!exactOnly);
    }
    // The summary is redrawn in both branches.
    ShowSearchOptionsSummary();
}

void SearchPanel::PlaceAlternativeTerm()
{
    // All places are in twips; the term stands TermFromArrow to the right of the arrow's left
    // edge.
    constexpr int Gap = 60;
    constexpr int ArrowLeft = 2160;
    constexpr int TermFromArrow = 300;
    QLabel* term = w_->lblTranslation;
    // Where the link ends as drawn now: it is also asked while the link takes its new size.
    const QWidget* link = w_->lblUseKeywordCatalog;
    const int linkTop = TwipsGeometry(link).top();
    // The design's places, on the link's line up to the buttons.
    int left = ArrowLeft;
    int right = TwipsGeometry(w_->cmdStatistics).left() - Gap;
    int arrowTop = linkTop;
    // The term is placed before its size is read back below at 407.
    SetTwipsPlace(term, left + TermFromArrow, linkTop);
    int termTop = linkTop;
    // Example: a link ending at 2150 twips gives 2150 + 60 = 2210 > 2160, so arrow and term move
    // up to the accents box's line.
    if (PixelsToTwips(link->x() + link->width()) + Gap > ArrowLeft) {
        // The link's caption reaches them: on the accents box's line, above the link's.
        const QRect option = TwipsGeometry(w_->optOperator[2]);
        const QRect box = TwipsGeometry(w_->chkSearchWithoutAccents);
        left = option.left() + option.width() + Gap;
        right = box.left() - Gap;
        arrowTop = box.top();
        const int termHeight = TwipsGeometry(term).height();
        // Centred on the box's line, but never lower than just above the link. Box top 1000,
        // height 240, term height 200 gives 1020; with the link at 1150 the term goes to 950.
        termTop = qMin(box.top() + (box.height() - termHeight) / 2, linkTop - termHeight);
    }
    MoveTwipsPlace(w_->picTranslation, left, arrowTop);
    // The term keeps its whole text, which the search emphasises; what the room cannot hold
    // is cut at its edge and shown whole in the tooltip.
    const QRect fitted = TwipsGeometry(term);
    // Example: right 4000, left 2160 gives room 4000 − 2460 = 1540; a term 1800 wide is cut to
    // 1540 and keeps its height. The room never goes below 0.
    const int room = qMax(right - (left + TermFromArrow), 0);
    const bool cut = fitted.width() > room;
    SetTwipsPlace(term, left + TermFromArrow, termTop, cut ? room : -1, cut ? fitted.height() : -1);
    // Cleared when the term fits, so a tooltip from an earlier, longer term does not remain.
    term->setToolTip(cut ? term->text() : QString());
}

void SearchPanel::ShowSearchOptionsSummary()
{
    // Every item of both lists, in their order, goes to the summary.
    QStringList fields, sorts;
    for (int i = 0; i < w_->lstFields->count(); ++i)
        fields << w_->lstFields->itemText(i);
    for (int i = 0; i < w_->lstSortedBy->count(); ++i)
        sorts << w_->lstSortedBy->itemText(i);
    const QStringList lines = SearchOptionsSummary(SearchOptionsFromSettings(), fields, sorts);
    QTextEdit* box = w_->rtfOptions;
    // Rebuilt from empty each time, so bullets and text never pile up.
    box->clear();
    RichText text(box);
    text.append(lines.join(QLatin1Char('\n')));
    // Each line is one bullet.
    text.setSelection(0, text.length());
    text.setSelBullet(true);
    text.setSelection(0, 0);
}

// ---- the search box's own events ----

bool SearchPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The link's events are only watched, never consumed.
    if (watched == link_) {
        if (event->type() == QEvent::Resize && term_ && !term_->isHidden())
            PlaceAlternativeTerm();
        return false;
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        lstTxtSearch_GotFocus();
        break;
    case QEvent::FocusOut:
        lstTxtSearch_LostFocus();
        break;
    case QEvent::DragEnter:
    // Only text is accepted; returning true keeps the combo box and its edit from handling the
    // drag themselves.
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->mimeData()->hasText())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QMimeData* data = drop->mimeData();
        // A drop is accepted even without text; lstTxtSearch_OLEDragDrop then ignores it.
        drop->acceptProposedAction();
        lstTxtSearch_OLEDragDrop(data->hasText() ? data->text() : QString(), data->hasText());
        return true;
    }
    default:
        break;
    }
    // Focus events reach here after their handler too, so the box still gets them.
    return QObject::eventFilter(watched, event);
}
