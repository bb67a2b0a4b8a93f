// The IPTC NewsCodes as the editor shows them: reading the topics of a loaded NewsML document,
// the entry formats of the code views (code in black with its name in grey braces, a code the
// vocabulary lacks in red bold, subject terms with their code), and DisplayNewsCodes, which
// composes the rich view of field 47, 51 or 52 from the field's text.
#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include "formats/XmlDocument.h"

class QTextEdit;

struct NewsCodeTopic {
    QString type;       // TopicType's FormalName: "Subject", "SubjectMatter", "SubjectDetail"...
    QString code;       // FormalName
    QString name;       // first Description
    QString definition; // second Description
};

// Every NewsItem/TopicSet/Topic below the root in document order. A topic without FormalName is
// skipped; one without Description has an empty name. withDetails false leaves type and
// definition empty (the display needs only code and name).
QList<NewsCodeTopic> ReadNewsCodeTopics(const XmlNode& root, bool withDetails = true);
// The text of NewsItem/Identification/NewsIdentifier/RevisionId, or empty.
QString NewsCodeRevision(const XmlNode& root);

// Children of an element with this exact name, in order (no namespace looked at).
QList<XmlNode> NamedChildren(const XmlNode& parent, const char* name);
XmlNode FirstNamedChild(const XmlNode& parent, const char* name);
// For walks over large element trees without making a list.
bool IsElementNamed(const _xmlNode* node, const char* name);

inline const QColor CodeBlack(0, 0, 0);
inline const QColor CodeGrey(128, 128, 128);
inline const QColor CodeRed(255, 0, 0);

struct TextRun {
    QString text;
    QColor colour;
    bool bold = false;
};

// A code or term view composed by insertions at its end; a separator "; " leads every entry
// but the first and takes the entry's colour and weight.
class CodeViewComposer {
public:
    void codeEntry(const QString& code, const QString& name);
    void termEntry(const QString& name, const QString& code);
    void missingEntry(const QString& code);
    const QList<TextRun>& runs() const { return runs_; }
    bool isEmpty() const { return runs_.isEmpty(); }
    // The runs' text, without formats.
    QString plainText() const;

private:
    QString separator() const;
    QList<TextRun> runs_;
};

// Replaces the view's text by the runs, each in its colour and weight, no bullets.
void ShowRuns(QTextEdit* view, const QList<TextRun>& runs);
// The runs a view shows, merged where the format does not change.
QList<TextRun> RunsOf(const QTextEdit* view);

// Shows the subject terms in the editor's term view (visible, locked) and drops from the keyword
// list every keyword equal to one of them.
class VocabularyEditor;
void ShowSubjectTerms(VocabularyEditor& editor, const QList<TextRun>& runs, const QStringList& terms);

// The field's vocabulary root: SubjectCodeRoot for 47, GenreRoot for 51, SceneRoot for 52.
XmlNode NewsCodeRootOf(int fieldIndex);

// Shows field 47, 51 or 52 of the editor in its rich view, locked when every code was found;
// for 47 rebuilds the subject terms (with AddSubjectTermsInKeywords on) and drops keywords equal
// to a term. Any other index changes nothing.
void DisplayNewsCodes(int fieldIndex);
