// The two statements of the editor's save: the update of a template's row of Templates from the
// editor's fields, and the update of an image's row of Images from the values just written into
// its file. Both name their columns in the table's order, "column='value'" joined by "," without
// spaces, every value quoted with its apostrophes doubled. Also the IIM texts an image save
// writes from the fields, which the length report measures. Plain logic, free of widgets.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

struct RowRevision;

struct EditorFieldValues;
struct ImageMetadata;

// The text an image save writes into the dataset of IIM field `field` (0..33): the dates and
// times in their IIM form ("20190714", "143000+0100", a time typed without zone taking the local
// one; a time left as the load showed it as the file holds it), the list positions as their
// codes, the by-line's names once each; any other field as typed.
QString SavedIimText(const EditorFieldValues& values, int field);
// Every value an image save writes into the IIM block, the values the block's charset is decided
// from: the IIM fields, the keywords (with the subject terms when they are added to them), the
// supplemental categories and the custom rows whose number is allowed. XMP-only fields are none.
QStringList SavedIimTexts(const EditorFieldValues& values, bool addSubjectTermsInKeywords);

// "Update Templates set ... where(Name = '...');" for the template of that name (as the user
// sees it, single apostrophes). The fields are converted as the image save converts them (list
// items joined by "; ", dates "yyyymmdd", times "hhnnss", the list positions, the by-line's
// names once each) and stored whole; a template variable stays as typed except in the date
// and time fields, where it is no date. Every custom row has its column: "number/text", or ""
// for a row without number or text, so a cleared row stays cleared.
QString TemplateSaveStatement(const EditorFieldValues& values, const QString& templateName, const QString& revisionDate);

// "update Images set ... where (Folder='...') and (File='...');" for the image file at folder +
// file as it is now: every column of its row as a scan of the file just written stores it
// (metadata, file dates and size, pixel size), with the revision date and time given; the mark
// stays. Empty when no JPEG content could be read there; the row is then left as it was.
QString WrittenImageStatement(const QString& folder, const QString& file, const QString& revisionDate,
                              const QString& revisionTime);

// The revision date of a catalogue row: year, month and day of four, two and two digits,
// separated by the locale's date separator ("2011/12/24", "2011.12.24").
QString CatalogueRevisionDate(const QDate& date, const QString& separator);
// The revision date and time of a row written now, by the clock's date and time texts.
RowRevision CatalogueRevisionNow();
