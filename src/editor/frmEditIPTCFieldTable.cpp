// The editor's field table put in place: the tips of the field labels, the legacy length limits
// that the length check applies, the labels themselves, the three fixed choice lists with the
// fillers that select their item from a field's text, and the help box of template variables.
#include "editor/frmEditIPTC.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QTextEdit>

#include <cmath>

#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "editor/EditorFields.h"
#include "formats/MetadataField.h"
#include "widgets/ClickLabel.h"
#include "widgets/RichText.h"
#include "widgets/TextBox.h"
#include "widgets/cTooltip.h"

namespace {

QString Text(const char* key) { return Txt(QStringLiteral("Interface/") + QLatin1String(key)); }

// The variables a template value may hold, in the order the help box marks them.
constexpr const char* TemplateVariableNames[] = {
    "$filename", "$pathname", "$clear", "$addbefore/s/", "$addafter/s/", "$lowercase", "$uppercase",
    "$replace/s1/s2/", "$ifexists/s1/s2/", "$ifnotexists/s1/s2/",
};

} // namespace

void frmEditIPTC::SetTooltipsAndLengths()
{
    if (DisplayTooltipsFields) {
        LabelTooltips = std::make_unique<cTooltip>();
        LabelTooltips->Create(this);
        LabelTooltips->setMaxTipWidth(350);
        LabelTooltips->setDelayTime(cTooltip::DelayAutoPop, 32760);
        auto add = [this](QWidget* label, const QString& text) {
            LabelTooltips->AddTool(label);
            LabelTooltips->setToolText(label, text);
        };
        for (int i = 0; i <= 76; ++i) {
            if (i == 34)
                continue;
            if (i == 6)
                add(lblKeyword, EditorFieldTooltip(6));
            if (i == 49)
                add(lblTxtCopyrightStatus, CopyrightStatusTooltip());
            add(lblTxtIPTC[i], EditorFieldTooltip(i));
        }
        // Whether or not the panels are in the tree: a field may still be read through them.
        for (int p = 1; p <= XmpCustomPanelCount; ++p) {
            if (XmpCustomNamespaces[p].isEmpty() || XmpCustomPrefixes[p].isEmpty())
                continue;
            for (int f = 1; f <= XmpCustomFieldCount; ++f)
                if (!XmpCustomLabels[p][f].isEmpty() && !XmpCustomNames[p][f].isEmpty())
                    add(lblTxtIPTC[XmpCustomFieldIndex(p, f)], CustomXmpFieldTooltip(XmpCustomPrefixes[p], XmpCustomNames[p][f]));
        }
    }
    for (int i = 0; i < IimFieldCount; ++i) {
        const MetadataField& f = FieldAt(i);
        // The local caption is checked against what a save keeps of it.
        FieldMaxLength[size_t(i)] = f.DatasetNumber == 121 ? f.WriteCut : f.MaxLength;
    }
}

void frmEditIPTC::SetFieldLabels()
{
    for (const EditorField& f : EditorFields()) {
        if (f.Index > 76 || f.Index == 34)
            continue;
        QString text = Txt(QStringLiteral("Interface/") + QLatin1String(f.LabelKey));
        if (f.LabelStar)
            text += u'*';
        lblTxtIPTC[f.Index]->setText(text);
    }
    lblTxtCopyrightStatus->setText(Text("CopyrightStatus"));
    lblLink[2]->setText(Text("SendMail"));
    lblLink[1]->setText(Text("LinkURL"));
    lblLink[0]->setText(Text("LinkURL"));
    lstCopyrightStatus->clear();
    lstCopyrightStatus->addItems({Text("CopyrightUnknown"), Text("CopyrightCopyrighted"), Text("CopyrightPublicDomain")});
    lstCopyrightStatus->setCurrentIndex(-1);
}

void frmEditIPTC::FillChoiceLists()
{
    lstUrgency->clear();
    lstUrgency->addItem(QStringLiteral("1 [") + Text("High2") + u']');
    for (int n = 2; n <= 9; ++n) {
        QString item = QString::number(n);
        if (n == 5)
            item += QStringLiteral(" [") + Text("Normal2") + u']';
        else if (n == 9)
            item += QStringLiteral(" [") + Text("Low2") + u']';
        lstUrgency->addItem(item);
    }
    lstUrgency->addItem(Text("None2"));
    lstObjectCycle->clear();
    lstObjectCycle->addItems({Text("Morning"), Text("Afternoon"), Text("Both"), Text("None1")});
    // Nothing is chosen until a filler or the view switch runs.
    lstUrgency->setCurrentIndex(-1);
    lstObjectCycle->setCurrentIndex(-1);
}

void frmEditIPTC::PutUrgencyInList()
{
    // Blanks around an optional sign, digits and an optional decimal part; the number is
    // rounded half to even.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+(\\.\\d*)?\\s*$"));
    const QString text = txtIPTC[2]->text();
    double n = 10;
    if (number.match(text).hasMatch())
        n = std::nearbyint(text.trimmed().toDouble());
    lstUrgency->setCurrentIndex(n >= 1 && n <= 9 ? int(n) - 1 : 9);
}

void frmEditIPTC::PutObjectCycleInList()
{
    const QString text = txtIPTC[17]->text();
    int item = 3;
    if (text == QLatin1String("a"))
        item = 0;
    else if (text == QLatin1String("p"))
        item = 1;
    else if (text == QLatin1String("b"))
        item = 2;
    lstObjectCycle->setCurrentIndex(item);
}

void frmEditIPTC::FillTemplateVariables()
{
    rtfTemplateVariables->setReadOnly(true);
    RichText box(rtfTemplateVariables);
    box.clear();
    box.append(QString(Text("TemplateVariables")).replace(QStringLiteral("\\n"), QStringLiteral("\r\n")));
    for (const char* name : TemplateVariableNames) {
        const QString variable = QString::fromLatin1(name);
        if (box.find(variable, 0, false, true) < 0)
            continue;
        box.setSelBullet(true);
        box.setSelColour(QColor(0, 0, 255));
    }
    box.setSelection(0, 0);
    rtfTemplateVariables->show();
}
