// The file's values in the editor: the "[*] " marks of the fields whose catalogue value differs
// from what a scan of the file would store, the file's custom datasets, the "[#] " marks of the
// fields whose IIM and XMP values differ with the window's synchronisation state, the IIM/XMP
// view switch, the packet's history, the release and created dates and times in the user's
// forms, and the small copy of the image's thumbnail.
#include "editor/frmEditIPTC.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTextEdit>

#include "catalogue/FolderScan.h"
#include "common/EditorSession.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "editor/EditorText.h"
#include "formats/MetadataField.h"
#include "formats/Utf8.h"
#include "formats/XmlDocument.h"
#include "platform/Clock.h"
#include "platform/UiServices.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

const QString ModifiedMark = QStringLiteral("[*] ");
const QString SyncMark = QStringLiteral("[#] ");

bool AllDigits(QStringView text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

// The time of three two-digit groups from `first`, `first + step` and `first + 2 * step`, when
// each is digits and they form a time of the clock.
std::optional<QTime> TimeOfGroups(const QString& text, int first, int step)
{
    if (text.size() < first + 2 * step + 2)
        return std::nullopt;
    const QStringView h = QStringView(text).mid(first, 2), m = QStringView(text).mid(first + step, 2),
                     s = QStringView(text).mid(first + 2 * step, 2);
    if (!AllDigits(h) || !AllDigits(m) || !AllDigits(s))
        return std::nullopt;
    const QTime time(h.toInt(), m.toInt(), s.toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

// The twins of the IIM rows; the created time (14) is shown but never compared.
bool IsTwin(const MetadataField& f) { return f.XmpTwinMember != nullptr; }

} // namespace

// ---- catalogue against file ----

void frmEditIPTC::MarkModifiedFields()
{
    const ImageMetadata& md = CurrentImageMetadata();
    for (int i = 0; i < IimFieldCount; ++i) {
        if (i == 14)
            continue;
        const MetadataField& f = FieldAt(i);
        // The catalogue holds what the scan stored from the file (the XMP value when there is
        // one), or what a save stored: the file as read now, by the same rule, tells whether
        // another program changed it since.
        QString catalogue = txtIPTC[i]->text();
        QString file = ScanColumnValue(f, md);
        if (i == 13) {
            catalogue.remove(u'-');
            file.remove(u'-');
        }
        if (RemoveLineBreaks(catalogue) == RemoveLineBreaks(file))
            continue;
        QLabel* label = i == 6 ? static_cast<QLabel*>(lblKeyword) : lblTxtIPTC[i];
        label->setText(ModifiedMark + label->text());
        SetForeColour(label, ForeColour(lblModified));
        lblModified->show();
    }
    ShowCustomDatasets();
}

void frmEditIPTC::ShowCustomDatasets()
{
    const ImageMetadata& md = CurrentImageMetadata();
    for (int i = 0; i < CustomDatasetSlotCount; ++i) {
        lblCustomized[i]->setText(InterfaceText("Field"));
        const qint16 number = md.CustomDatasetNumbers[size_t(i)];
        if (number == -1)
            continue;
        // The box's change handler gives the row its label and colour.
        txtIndexCustomized[i]->setText(QString::number(number));
        for (int j = 0; j < CustomizedFieldCount; ++j) {
            if (CustomizedFieldNumbers[size_t(j)] == txtIndexCustomized[i]->text()) {
                txtIndexCustomized[i]->setLocked(true);
                break;
            }
        }
        txtCustomized[i]->setText(md.CustomDatasetValues[size_t(i)]);
    }
}

// ---- IIM against XMP ----

void frmEditIPTC::ApplyFileView()
{
    const ImageMetadata& md = CurrentImageMetadata();
    // 1. The unknown datasets stand on their own panel when it is listed.
    txtIPTC[34]->setVisible(!ShowIPTCCustomizedPanel);
    lblTxtIPTC[34]->setVisible(!ShowIPTCCustomizedPanel);

    // The fields without a twin show the file's value whatever the view.
    ShowFileValuesWithoutTwin();

    // A packet that did not parse holds no value: the IIM values are shown, so that a save
    // cannot empty them behind blank XMP fields.
    const bool packet = md.XmpFound && !SharedXmlDocument().documentElement().isNull();
    if (packet) {
        optMetadata.setValue(1);
        const bool synchronised = CompareIimWithXmp();
        rtfHistory->setPlainText(md.XmpHistory);
        if (synchronised) {
            lblMetadataSynchronized->setText(InterfaceText("MetadataSynchronized"));
        } else {
            lblMetadataSynchronized->setText(SyncMark + WithLineBreaks(InterfaceText("MetadataNotSynchronized")));
            SetForeColour(lblMetadataSynchronized, ForeColour(lblModified));
        }
        FrameMetadata->setEnabled(!synchronised);
        optMetadata.button(0)->setEnabled(!synchronised);
        optMetadata.button(1)->setEnabled(!synchronised);
    } else {
        optMetadata.setValue(0);
        lblMetadataSynchronized->setText(WithLineBreaks(InterfaceText("MetadataNoXMP")));
        FrameMetadata->setEnabled(false);
        optMetadata.button(0)->setEnabled(false);
        optMetadata.button(1)->setEnabled(false);
    }
}

void frmEditIPTC::ShowFileValuesWithoutTwin()
{
    const ImageMetadata& md = CurrentImageMetadata();
    // The IIM-only fields, 34 the unknown datasets as text.
    for (int i = 0; i <= CustomizedRow; ++i) {
        const MetadataField& f = FieldAt(i);
        if (!IsTwin(f))
            txtIPTC[f.FieldIndex]->setText(md.*f.ValueMember);
    }
    // The XMP-only fields, each with its link or code view.
    for (int row = CustomizedRow + 1; row < XmpCustomizedRow; ++row) {
        const MetadataField& f = FieldAt(row);
        if (f.FieldIndex < 0) {
            lstCopyrightStatus->setCurrentIndex(md.CopyrightMarked >= 0 && md.CopyrightMarked <= 2 ? md.CopyrightMarked : 0);
            continue;
        }
        txtIPTC[f.FieldIndex]->setText(md.*f.ValueMember);
        if (f.FieldIndex == 47 || f.FieldIndex == 51 || f.FieldIndex == 52)
            DisplayNewsCodes(f.FieldIndex);
    }
    lblLink[2]->setEnabled(!txtIPTC[43]->text().isEmpty());
    lblLink[1]->setEnabled(!txtIPTC[44]->text().isEmpty());
    lblLink[0]->setEnabled(!txtIPTC[49]->text().isEmpty());
    for (int p = 1; p <= 3; ++p)
        for (int j = 1; j <= 10; ++j)
            txtIPTC[XmpCustomFieldIndex(p, j)]->setText(md.XmpCustomValues[size_t(XmpCustomSlot(p, j))]);
    PutObjectCycleInList();
    FormatReleaseAndCreatedTimes(false);
}

bool frmEditIPTC::CompareIimWithXmp()
{
    const ImageMetadata& md = CurrentImageMetadata();
    bool synchronised = true;
    for (int i = 0; i < IimFieldCount; ++i) {
        const MetadataField& f = FieldAt(i);
        if (!IsTwin(f) || i == 14)
            continue;
        QString xmp = md.*f.XmpTwinMember;
        if (i == 13)
            xmp.remove(u'-');
        if (RemoveLineBreaks(md.*f.ValueMember) == RemoveLineBreaks(xmp))
            continue;
        QLabel* label = i == 6 ? static_cast<QLabel*>(lblKeyword) : lblTxtIPTC[i];
        label->setText(SyncMark + label->text());
        SetForeColour(label, ForeColour(lblModified));
        synchronised = false;
    }
    return synchronised;
}

// ---- the view switch ----

void frmEditIPTC::optMetadata_Click(int Index)
{
    if (!ControlEnabled(FrameMetadata))
        return;
    const bool xmpView = Index == 1;
    if (!FormLoading) {
        const MsgResult answer =
            ShowMessageTitled(QStringLiteral("Marbotane ") + QLatin1String(ProgramVersionText),
                              InterfaceText(xmpView ? "OverwriteByXMP" : "OverwriteByIPTC"), MsgIcon::Question, MsgButtons::YesNo);
        if (answer != MsgResult::Yes) {
            // Put the former choice back; its own run stops at the disabled frame.
            FrameMetadata->setEnabled(false);
            optMetadata.setValue(xmpView ? 0 : 1);
            FrameMetadata->setEnabled(true);
            return;
        }
    }
    lblStatus->setText(QString());
    QFont font = lblStatus->font();
    font.setPointSizeF(8);
    lblStatus->setFont(font);
    ImageMetadata& md = CurrentImageMetadata();
    chkReadOnlyMetadata->setChecked(xmpView && md.ReadOnlyMetadata);
    md.XmpFound = xmpView;
    ShowTwinValues(xmpView);
    PutKeywordsInList();
    PutSupplementalCategoriesInList();
    PutUrgencyInList();
    FormatDateCreated();
    FormatReleaseAndCreatedTimes(!xmpView);
    if (!FormLoading)
        RememberShownTimes();
}

void frmEditIPTC::ShowTwinValues(bool xmpView)
{
    const ImageMetadata& md = CurrentImageMetadata();
    for (int i = 0; i < IimFieldCount; ++i) {
        const MetadataField& f = FieldAt(i);
        if (!IsTwin(f))
            continue;
        // A packet often carries a few values of a file's full IIM: the XMP view shows the IIM
        // value where its twin is absent or empty, so that a save writes it to both instead of
        // deleting it (the template batch keeps it by the same rule). The "[#] " marks still
        // tell which fields differ.
        const QString& twin = md.*f.XmpTwinMember;
        QString value = xmpView && !twin.isEmpty() ? twin : md.*f.ValueMember;
        if (xmpView && twin.isEmpty() && i == 13 && !value.isEmpty()) {
            // The view's date form, which the short date form is made from.
            const QString xmpDate = IIMDateToXMPDate(value);
            if (xmpDate.size() == 10)
                value = xmpDate;
        }
        txtIPTC[i]->setText(value);
        for (qint16 mirror : f.MirroredFields)
            if (mirror >= 0)
                txtIPTC[mirror]->setText(value);
    }
}

// ---- local forms ----

void frmEditIPTC::FormatReleaseAndCreatedTimes(bool iimView)
{
    const Clock& clock = Clock::instance();
    // The created time as the reader gives it (HH:MM:SS), or as typed in six digits.
    if (iimView) {
        const QString created = txtIPTC[14]->text();
        if (created.size() >= 6) {
            const auto time = created.size() >= 8 && created[2] == u':' ? TimeOfGroups(created, 0, 3) : TimeOfGroups(created, 0, 2);
            if (time)
                txtIPTC[14]->setText(clock.timeText(*time));
        }
    }
    const QString release = txtIPTC[7]->text();
    if (release.size() == 8 && AllDigits(release)) {
        const QDate date(release.left(4).toInt(), release.mid(4, 2).toInt(), release.mid(6, 2).toInt());
        if (date.isValid())
            txtIPTC[7]->setText(clock.shortDateText(date));
    }
    // hhmmss, a zone offset after it ignored.
    if (const auto time = TimeOfGroups(txtIPTC[8]->text(), 0, 2))
        txtIPTC[8]->setText(clock.timeText(*time));
}

// ---- the small thumbnail ----

void frmEditIPTC::CopySmallThumbnail()
{
    const QPixmap picture = EditorHooks().slotPicture ? EditorHooks().slotPicture(EditedImageSlot) : QPixmap();
    if (picture.isNull())
        return;
    // Sizes in twips: small pictures keep theirs; larger ones fit 2280 x 1520 with their
    // proportions.
    const qint64 w = PixelsToTwips(picture.width()), h = PixelsToTwips(picture.height());
    qint64 width = w, height = h;
    if (w > 2280 || h > 1520) {
        if (w * 1520 > h * 2280) {
            width = 2280;
            height = (h * 2280 + w / 2) / w;
        } else {
            width = (w * 1520 + h / 2) / h;
            height = 1520;
        }
    }
    ImageThumbSmall->setScaledContents(true);
    ImageThumbSmall->setPixmap(picture);
    const QRect place = GeometryTwips(ImageThumbSmall);
    PlaceTwips(ImageThumbSmall, place.left(), place.top(), int(width), int(height));
    // The hint stands at the picture's right.
    const QRect hint = GeometryTwips(lblOpen);
    const int hintLeft = place.left() + int(width) + 60;
    PlaceTwips(lblOpen, hintLeft, hint.top(), hint.right() + 1 - hintLeft, hint.height());
}
