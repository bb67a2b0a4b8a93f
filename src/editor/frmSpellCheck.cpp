// The spelling dialog: its controls, the text with the word marked, and the answer buttons.
#include "editor/frmSpellCheck.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <utility>

#include "common/LanguageTexts.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "widgets/DialogKit.h"
#include "widgets/WindowKit.h"

namespace {

// Sizes are twips; the button column starts at 120 + BoxWidth + 180 = 6180 and ends at 6180 + 2220
// = 8400, leaving 120 before the window edge.
constexpr int WindowWidth = 8520;
constexpr int WindowHeight = 5160;
constexpr int BoxWidth = 5880;
constexpr int ButtonLeft = 6180;
constexpr int ButtonWidth = 2220;

// A missing or empty translation falls back to the English text, so
// TextOf("Interface/SpellChange", "Change") gives Change when that key has no text.
QString TextOf(const char* key, const char* fallback)
{
    const QString t = Txt(QLatin1String(key));
    return t.isEmpty() ? QString::fromLatin1(fallback) : t;
}

} // namespace

frmSpellCheck::frmSpellCheck(QWidget* owner) : QDialog(owner)
{
    StartFixedDialog(this, {.name = "frmSpellCheck", .widthTwips = WindowWidth, .heightTwips = WindowHeight,
                            .caption = QStringLiteral("Spelling"), .captionKey = "Interface/SpellChecking"});
    // Application modality blocks every other window of the program while the dialog is up, not
    // only the owner.
    setWindowModality(Qt::ApplicationModal);

    lblNotInDictionary = MakeLabel(this, "lblNotInDictionary",
                                   TextOf("Interface/SpellNotInDictionary", "Not in the dictionary:"), 120, 120, BoxWidth);
    txtText = new QTextEdit(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    // The text is only shown; Put replaces it as plain text for each word.
    txtText->setReadOnly(true);
    txtText->setAcceptRichText(false);
    PlaceTwips(txtText, 120, 400, BoxWidth, 1500);
    lblChangeTo = MakeLabel(this, "lblChangeTo", TextOf("Interface/SpellChangeTo", "Change to:"), 120, 2020, BoxWidth);
    txtChangeTo = new QLineEdit(this);
    txtChangeTo->setObjectName(QStringLiteral("txtChangeTo"));
    PlaceTwips(txtChangeTo, 120, 2300, BoxWidth, 330);
    lblSuggestions =
        MakeLabel(this, "lblSuggestions", TextOf("Interface/SpellSuggestions", "Suggestions:"), 120, 2760, BoxWidth);
    lstSuggestions = new QListWidget(this);
    lstSuggestions->setObjectName(QStringLiteral("lstSuggestions"));
    PlaceTwips(lstSuggestions, 120, 3040, BoxWidth, 1980);

    cmdIgnoreOnce = MakeButton(this, "cmdIgnoreOnce", TextOf("Interface/SpellIgnoreOnce", "Ignore once"), ButtonLeft,
                               400, ButtonWidth, 400);
    cmdIgnoreAll = MakeButton(this, "cmdIgnoreAll", TextOf("Interface/SpellIgnoreAll", "Ignore all"), ButtonLeft, 880,
                              ButtonWidth, 400);
    cmdAdd = MakeButton(this, "cmdAdd", TextOf("Interface/SpellAddWord", "Add to dictionary"), ButtonLeft, 1360,
                        ButtonWidth, 400);
    cmdChange = MakeButton(this, "cmdChange", TextOf("Interface/SpellChange", "Change"), ButtonLeft, 2300, ButtonWidth,
                           400);
    cmdChangeAll = MakeButton(this, "cmdChangeAll", TextOf("Interface/SpellChangeAll", "Change all"), ButtonLeft, 2780,
                              ButtonWidth, 400);
    cmdClose = MakeButton(this, "cmdClose", TextOf("Interface/SpellClose", "Close"), ButtonLeft, 4620, ButtonWidth, 400);
    for (QPushButton* b : {cmdIgnoreOnce, cmdIgnoreAll, cmdAdd, cmdChange, cmdChangeAll, cmdClose})
        ApplyRoundedWindow(b);
    // Enter clicks Change, which takes whatever Change to holds at that moment.
    cmdChange->setDefault(true);

    connect(cmdIgnoreOnce, &QPushButton::clicked, this, &frmSpellCheck::cmdIgnoreOnce_Click);
    connect(cmdIgnoreAll, &QPushButton::clicked, this, &frmSpellCheck::cmdIgnoreAll_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmSpellCheck::cmdAdd_Click);
    connect(cmdChange, &QPushButton::clicked, this, &frmSpellCheck::cmdChange_Click);
    connect(cmdChangeAll, &QPushButton::clicked, this, &frmSpellCheck::cmdChangeAll_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmSpellCheck::cmdClose_Click);
    // A click copies a suggestion into Change to; a double click also changes the word.
    connect(lstSuggestions, &QListWidget::itemClicked, this, &frmSpellCheck::lstSuggestions_Click);
    connect(lstSuggestions, &QListWidget::itemDoubleClicked, this, &frmSpellCheck::lstSuggestions_DblClick);
}

// The delegated constructor builds the controls before Put fills them.
frmSpellCheck::frmSpellCheck(const SpellQuestion& question, QWidget* owner) : frmSpellCheck(owner) { Put(question); }

void frmSpellCheck::Put(const SpellQuestion& question)
{
    word_ = question.wordText;
    // Close is the answer until a button sets another, so a window shut by other means answers
    // Close.
    answer_ = {SpellAnswer::Kind::Close, {}};
    // The whole text, the word marked in bold red and scrolled into view. The edit would give
    // a new text the format at its cursor, which is the previous word's mark: the text comes in
    // plain, and only its own word is marked.
    txtText->setTextCursor(QTextCursor(txtText->document()));
    txtText->setCurrentCharFormat(QTextCharFormat());
    txtText->setPlainText(question.text);
    QTextCursor cursor(txtText->document());
    // The word is selected from its start for its length; in "a teh cat" with start 2 and length 3
    // the selection is teh.
    cursor.setPosition(int(question.word.start));
    cursor.setPosition(int(question.word.start + question.word.length), QTextCursor::KeepAnchor);
    QTextCharFormat mark;
    mark.setForeground(QColor(255, 0, 0));
    mark.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(mark);
    // Making the marked range the edit's cursor lets ensureCursorVisible scroll to it.
    txtText->setTextCursor(cursor);
    txtText->ensureCursorVisible();

    // Only the function is kept; it is called when the dialog shows, and until then the list is
    // empty and Change to holds the word itself.
    suggest_ = question.suggestions;
    hasSuggestions_ = false;
    lstSuggestions->clear();
    lstSuggestions->setEnabled(true);
    txtChangeTo->setText(word_);
    txtChangeTo->selectAll();
    // Selecting all and taking focus means typing replaces the proposal at once.
    txtChangeTo->setFocus();
}

frmSpellCheck::~frmSpellCheck() = default;

void frmSpellCheck::showEvent(QShowEvent* event)
{
    // The suggestions are filled in before the base class shows the window.
    ShowSuggestions();
    QDialog::showEvent(event);
}

void frmSpellCheck::ShowSuggestions()
{
    // No function means the suggestions of this word are already shown, or Put has not given any.
    if (!suggest_)
        return;
    // std::exchange empties suggest_ before the function runs, so the suggestions of one word are
    // fetched once.
    const QStringList suggestions = std::exchange(suggest_, nullptr)();
    hasSuggestions_ = !suggestions.isEmpty();
    // With suggestions the first is selected and proposed; without, a disabled placeholder row
    // appears and hasSuggestions_ stays false so clicks never copy it.
    if (hasSuggestions_) {
        lstSuggestions->addItems(suggestions);
        lstSuggestions->setCurrentRow(0);
        txtChangeTo->setText(suggestions.first());
    } else {
        lstSuggestions->addItem(TextOf("Interface/SpellNoSuggestion", "(no suggestions)"));
        lstSuggestions->setEnabled(false);
    }
    txtChangeTo->selectAll();
}

SpellAnswer frmSpellCheck::Ask(const SpellQuestion& question)
{
    Put(question);
    // execModal returns when finish or reject closes the dialog, and both have set answer_ by
    // then.
    UiServices::instance().execModal(this);
    return answer();
}

void frmSpellCheck::finish(SpellAnswer::Kind kind)
{
    // Only Change and ChangeAll carry a replacement, read from Change to at the moment of the
    // click; the others carry an empty text.
    answer_ = {kind, (kind == SpellAnswer::Kind::Change || kind == SpellAnswer::Kind::ChangeAll)
                         ? txtChangeTo->text()
                         : QString()};
    // Close ends the dialog as Rejected, every other answer as Accepted.
    done(kind == SpellAnswer::Kind::Close ? QDialog::Rejected : QDialog::Accepted);
}

// The replacement goes into Change to first because finish reads it from there.
void frmSpellCheck::Give(const SpellAnswer& answer)
{
    switch (answer.kind) {
    case SpellAnswer::Kind::IgnoreOnce: cmdIgnoreOnce_Click(); break;
    case SpellAnswer::Kind::IgnoreAll: cmdIgnoreAll_Click(); break;
    case SpellAnswer::Kind::Add: cmdAdd_Click(); break;
    case SpellAnswer::Kind::Change:
        txtChangeTo->setText(answer.replacement);
        cmdChange_Click();
        break;
    case SpellAnswer::Kind::ChangeAll:
        txtChangeTo->setText(answer.replacement);
        cmdChangeAll_Click();
        break;
    case SpellAnswer::Kind::Close: cmdClose_Click(); break;
    }
}

void frmSpellCheck::cmdIgnoreOnce_Click() { finish(SpellAnswer::Kind::IgnoreOnce); }
void frmSpellCheck::cmdIgnoreAll_Click() { finish(SpellAnswer::Kind::IgnoreAll); }
void frmSpellCheck::cmdAdd_Click() { finish(SpellAnswer::Kind::Add); }
void frmSpellCheck::cmdChange_Click() { finish(SpellAnswer::Kind::Change); }
void frmSpellCheck::cmdChangeAll_Click() { finish(SpellAnswer::Kind::ChangeAll); }
void frmSpellCheck::cmdClose_Click() { finish(SpellAnswer::Kind::Close); }

// Escape and the window's close button come here; answer_ is set before the base class closes the
// dialog.
void frmSpellCheck::reject()
{
    answer_ = {SpellAnswer::Kind::Close, {}};
    QDialog::reject();
}

void frmSpellCheck::lstSuggestions_Click()
{
    // The null check covers a click that leaves no current item.
    if (hasSuggestions_ && lstSuggestions->currentItem())
        txtChangeTo->setText(lstSuggestions->currentItem()->text());
}

void frmSpellCheck::lstSuggestions_DblClick()
{
    if (!hasSuggestions_)
        return;
    // The click handler runs first, so the double-clicked suggestion becomes the replacement.
    lstSuggestions_Click();
    cmdChange_Click();
}
