// Template directives: the worked cases a user relies on, malformed directives, and file or
// folder names that look like directives.
#include "templates/TemplateVariables.h"

#include <gtest/gtest.h>

namespace {

// One worked case: the template, the value the image already holds, and the text the decoding must
// return.
struct Case {
    const char* templateValue;
    const char* imageValue;
    const char* expected;
};

TEST(TemplateVariables, giveTheDocumentedResults)
{
    const Case cases[] = {
        {"Photo $filename", "anything", "Photo IMG_0042.jpg"},
        {"$addbefore/Paris: /", "Demonstration", "Paris: Demonstration"},
        {"$addafter/ (archive)/", "", "(archive)"},
        {"$addbefore/[/$addafter/]/", " x ", "[ x ]"},
        {"$uppercase$replace/colour/color/", "red colour", "RED COLOUR"},
        {"$replace/a/", "banana", "bnn"},
        {"$ifexists/x/", "box", ""},
        {"$ifnotexists/Press/Press photo/", "", "Press photo"},
        {"Agency $clear", "x", ""},
        // Plain text, whatever the image holds.
        {"In $pathname", "x", "In /photos/2011/"},
        {"$Uppercase", "abc", "$Uppercase"},
        // "$clear" anywhere, also inside another directive's text.
        {"$addbefore/a$clearb/", "x", ""},
        // An empty before-text is no directive; its closing "/" is looked for from its second character.
        {"$addbefore//", "x", "$addbefore//"},
        {"$addbefore//x/", "v", "/xv"},
        {"$replace/a//", "banana", "bnn"},
        {"$replace//x/", "a/xb/x", "ab"},
        {"$replace/", "keep", "keep"},
        {"$ifexists/a/X/$ifexists/X/Y/", "a", "Y"},
        {"$addafter/ text/", "", "text"},
        {"$lowercase$uppercase", "MiXed", "MIXED"},
        {"$ifnotexists/z/none/", "abc", "none"},
        {"$ifexists/b/", "abc", ""},
    };
    // Every case uses the file name IMG_0042.jpg and the folder /photos/2011/. A failure names the
    // template and the image value so the case can be found.
    for (const Case& c : cases)
        EXPECT_EQ(DecodeTemplateVariables(c.templateValue, c.imageValue, "IMG_0042.jpg", "/photos/2011/"),
                  QString::fromUtf8(c.expected))
            << c.templateValue << " on " << c.imageValue;
}

// Text that comes in through a file or folder name is used literally and is never decoded again.
TEST(TemplateVariables, fileAndFolderNamesNeverActAsDirectives)
{
    EXPECT_EQ(DecodeTemplateVariables("$filename", "abc", "$uppercase.jpg", "/p/"), "$uppercase.jpg");
    EXPECT_EQ(DecodeTemplateVariables("$filename", "abc", "$clear.jpg", "/p/"), "$clear.jpg");
    EXPECT_EQ(DecodeTemplateVariables("$filename", "abc", "$pathname.jpg", "/p/"), "$pathname.jpg");
    // The template's own "$pathname" is still expanded inside a directive: "/photos/2011/" goes
    // before "x", giving "/photos/2011/x".
    EXPECT_EQ(DecodeTemplateVariables("$addbefore/$pathname/", "x", "f.jpg", "/photos/2011/"), "/photos/2011/x");
    // The search text "$filename" becomes "IMG.jpg". That is replaced in "IMG.jpg!", which leaves
    // "done!".
    EXPECT_EQ(DecodeTemplateVariables("$replace/$filename/done/", "IMG.jpg!", "IMG.jpg", "/p/"), "done!");
}

TEST(TemplateVariables, takeTemplatesOfAnyLength)
{
    // A 40000-character template with no directive must come back unchanged.
    const QString text(40000, u'a');
    EXPECT_EQ(DecodeTemplateVariables(text, "x", "f.jpg", "/p/"), text);
    // The replacement text is 40000 characters long, so "axb" must become "a", then 40000 "y",
    // then "b".
    const QString rule = text + "$replace/x/" + QString(40000, u'y') + "/";
    EXPECT_EQ(DecodeTemplateVariables(rule, "axb", "f.jpg", "/p/"), "a" + QString(40000, u'y') + "b");
}

} // namespace
