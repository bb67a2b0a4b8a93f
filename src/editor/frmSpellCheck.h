// frmSpellCheck: the spelling dialog of one word. It shows the text being checked with the word
// marked, the suggestions made for it, and a "Change to" box; its buttons give the answer that
// the spelling session applies (ignore once or for the session, add to the personal words,
// change once or for the session, or close the check of this text).
#pragma once

#include <QDialog>

#include "platform/SpellEngine.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextEdit;

class frmSpellCheck : public QDialog {
    Q_OBJECT
public:
    frmSpellCheck(const SpellQuestion& question, QWidget* owner = nullptr);
    ~frmSpellCheck() override;

    // Shows the dialog application-modal and returns the user's answer (Close when the window
    // is closed without one).
    static SpellAnswer Ask(const SpellQuestion& question, QWidget* owner);

    const SpellAnswer& answer() const { return answer_; }
    // Answers as the user does: the replacement typed into "Change to", then the button clicked.
    void Give(const SpellAnswer& answer);
    const QString& word() const { return word_; }

    // ---- handlers ----
    void cmdIgnoreOnce_Click();
    void cmdIgnoreAll_Click();
    void cmdAdd_Click();
    void cmdChange_Click();
    void cmdChangeAll_Click();
    void cmdClose_Click();
    void lstSuggestions_Click();
    void lstSuggestions_DblClick();

    // ---- controls ----
    QLabel* lblNotInDictionary;
    QTextEdit* txtText;
    QLabel* lblChangeTo;
    QLineEdit* txtChangeTo;
    QLabel* lblSuggestions;
    QListWidget* lstSuggestions;
    QPushButton* cmdIgnoreOnce;
    QPushButton* cmdIgnoreAll;
    QPushButton* cmdAdd;
    QPushButton* cmdChange;
    QPushButton* cmdChangeAll;
    QPushButton* cmdClose;

protected:
    void reject() override;

private:
    void finish(SpellAnswer::Kind kind);

    QString word_;
    bool hasSuggestions_ = false;
    SpellAnswer answer_{SpellAnswer::Kind::Close, {}};
};
