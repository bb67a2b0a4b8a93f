// frmAbout, the about box: which version of the program runs, on which system, with which
// versions of the database engine and the picture library; a link to the product's page and,
// on the maker's logo, to the maker's page. Its texts are fixed, never taken from the language
// file. It is built anew at every showing.
#pragma once

#include <QDialog>

class ClickLabel;
class QLabel;
class QPushButton;
class QTextEdit;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    void Form_Load();
    void cmdOK_Click();
    void ImageLogo_Click();
    void lblLink_Click();

    QTextEdit* rtfAbout;
    ClickLabel* ImageLogo;
    QLabel* lblText;
    ClickLabel* lblLink;
    QPushButton* cmdOK;
};

// Shows the about box modal, with no owner.
void ShowAboutBox();
