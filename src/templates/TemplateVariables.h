// The directives a template value may carry ("$clear", "$filename", "$pathname", "$addbefore/",
// "$addafter/", "$lowercase", "$uppercase", "$replace/", "$ifexists/", "$ifnotexists/"), which
// compute a field's new value from the image's current value, its file name and its folder when
// a template is applied. Pure text work: no file, database or window is touched.
#pragma once

#include <QString>

// The new value of one field. newField is the template's value, oldField the image's value,
// fileName the image's name with its extension and folder its folder ending with "/".
//
// Directives are recognised, case-sensitively, in the template text as stored; "$filename" and
// "$pathname" are then put into the texts the directives carry and into a plain result, so a
// file or folder name can never act as a directive. With no directive in effect the result is
// the template text itself; otherwise the image's value, changed by the directives in a fixed
// order (before/after texts, lower case, upper case, replacements, $ifexists, $ifnotexists).
QString DecodeTemplateVariables(const QString& newField, const QString& oldField, const QString& fileName,
                                const QString& folder);
