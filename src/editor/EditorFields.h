// The editor's own columns of the field table: for every editor field index (0..77 and the
// thirty user-defined XMP fields 101..130) the panel that holds it, its label key, its tooltip
// pieces, whether it has a value-list button, and where its label, text box and buttons stand.
// The window builds its fields from this table alone; the load stages read it for labels and
// tooltips. The legacy length limits stay in MetadataFields.
#pragma once

#include <QString>
#include <array>
#include <span>

struct EditorField {
    short Index;           // txtIPTC, lblTxtIPTC, cmdSpellChecker, cmdPopupList
    short Frame;           // FrameIPTC index
    const char* LabelKey;  // under "Interface"; "" when the label is set elsewhere
    bool LabelStar;        // the label's text is followed by "*" (several values)
    // Tooltip: the IIM line and the XMP lines (separated by "\n"), or the very tooltip of
    // another field (TooltipFrom >= 0); NoTooltip for the fields that carry none.
    const char* IimLine;
    const char* XmpLines;
    short TooltipFrom;
    bool NoTooltip;
    bool PopupList;        // has a value-list button
    // Place inside the frame, in twips: the row's top, the text box's height and width.
    short Top;
    short Height;
    short Width;
    bool MultiLine;
    // The text box stands hidden behind a list or rich view that shows its value.
    bool BoxHidden;
};

// Twips columns shared by every field row.
inline constexpr int FieldLabelLeft = 120;
inline constexpr int FieldLabelWidth = 3000;
inline constexpr int FieldBoxLeft = 3180;
inline constexpr int FieldBoxWidth = 4620;
inline constexpr int FieldRowHeight = 300;
inline constexpr int FieldSpellLeft = 7860;
inline constexpr int FieldPopupLeft = 8160;
inline constexpr int FieldButtonWidth = 270;

// Every row, by ascending index.
std::span<const EditorField> EditorFields();
// The row of an index, or nullptr.
const EditorField* EditorFieldAt(int index);

// The tooltip of a field's label: "IPTC:" and the IIM line, then (after an empty line when
// both are there) "XMP:" and each XMP line, joined by CR LF; a field that shows another's value
// carries that field's text. Empty for the fields without a tip (34, 77, the user-defined ones,
// whose tips come from the settings) and for unknown indexes.
QString EditorFieldTooltip(int index);
// The tip of the copyright-status label, which has no field index.
QString CopyrightStatusTooltip();
// The tip of a user-defined XMP field: "XMP:", CR LF, prefix ":" property name.
QString CustomXmpFieldTooltip(const QString& prefix, const QString& name);
