// Twips placement of controls with the twips kept on the control as its model value.
#include "widgets/TwipsLayout.h"

#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <utility>

#include "widgets/DialogKit.h"
#include "widgets/WindowPictures.h"

namespace TwipsModel {
// The place in twips, and whether its size follows the caption, kept in one property: setting or
// reading a property first looks its name up among all those of the control's classes.
struct Place {
    QRect twips;
    bool sizedToText = false;
};
} // namespace TwipsModel
Q_DECLARE_METATYPE(TwipsModel::Place)

namespace {
const char* const TwipsModelProperty = "marbotaneTwips";

TwipsModel::Place PlaceOf(const QWidget* control)
{
    return control->property(TwipsModelProperty).value<TwipsModel::Place>();
}

void Place(QWidget* control, const QRect& twips, bool sizedToText)
{
    control->setProperty(TwipsModelProperty, QVariant::fromValue(TwipsModel::Place{twips, sizedToText}));
    control->setGeometry(TwipsEdges(twips.left(), twips.top(), twips.width(), twips.height()));
}
} // namespace

struct DeferredTextSizing::Call {
    QPointer<QWidget> control;
    bool fit = false; // FitLabelToCaption, else SetTwipsPlace with this width and height
    int width = 0, height = 0;
};

namespace {
DeferredTextSizing*& collectingSizing()
{
    static DeferredTextSizing* collecting = nullptr;
    return collecting;
}
} // namespace

DeferredTextSizing::DeferredTextSizing() : outer_(collectingSizing()) { collectingSizing() = this; }

DeferredTextSizing::~DeferredTextSizing() { stopCollecting(); }

void DeferredTextSizing::stopCollecting()
{
    if (!collecting_)
        return;
    collecting_ = false;
    if (collectingSizing() == this)
        collectingSizing() = outer_;
}

void DeferredTextSizing::measure()
{
    stopCollecting();
    const std::vector<Call> calls = std::exchange(calls_, {});
    for (const Call& c : calls) {
        if (!c.control)
            continue;
        if (c.fit) {
            FitLabelToCaption(c.control);
            continue;
        }
        // Where the control is now: a move since keeps its place; a fixed size since stands.
        const TwipsModel::Place place = PlaceOf(c.control);
        if (place.sizedToText)
            SetTwipsPlace(c.control, place.twips.left(), place.twips.top(), c.width, c.height);
    }
}

void SetTwipsPlace(QWidget* control, int left, int top, int width, int height)
{
    const bool sizedToText = width < 0 || height < 0;
    if (sizedToText && collectingSizing()) {
        collectingSizing()->calls_.push_back({control, false, width, height});
        Place(control, QRect(left, top, qMax(width, 0), qMax(height, 0)), true);
        return;
    }
    if (sizedToText) {
        control->adjustSize();
        if (width < 0)
            width = PixelsToTwips(control->width());
        if (height < 0)
            height = PixelsToTwips(control->height());
    }
    Place(control, QRect(left, top, width, height), sizedToText);
}

// Each edge rounded once: controls that meet in twips meet in pixels, never covering one
// another's border by a pixel as separately rounded tops and heights can.
QRect TwipsEdges(int left, int top, int width, int height)
{
    return QRect(QPoint(Twips(left), Twips(top)), QPoint(Twips(left + width) - 1, Twips(top + height) - 1));
}

void SetTwipsPlaceRightAligned(QLabel* label, int left, int top)
{
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    SetTwipsPlace(label, left, top);
}

void FitLabelToCaption(QWidget* control)
{
    if (collectingSizing()) {
        collectingSizing()->calls_.push_back({control, true});
        return;
    }
    const TwipsModel::Place place = PlaceOf(control);
    const QRect before = place.twips;
    if (!before.isValid())
        return;
    auto* fixedLabel = qobject_cast<QLabel*>(control);
    if (!place.sizedToText) {
        // A right-aligned label of fixed size shows a caption wider than itself by reaching
        // further left, over the free room of its frame; its place in twips stays.
        if (fixedLabel && (fixedLabel->alignment() & Qt::AlignRight) && !fixedLabel->wordWrap()) {
            const QRect design = TwipsEdges(before.left(), before.top(), before.width(), before.height());
            const int needed = fixedLabel->sizeHint().width();
            const int extra = qMin(qMax(0, needed - design.width()), design.left());
            fixedLabel->setGeometry(design.adjusted(-extra, 0, 0, 0));
        }
        return;
    }
    control->adjustSize();
    const int width = PixelsToTwips(control->width());
    const int height = PixelsToTwips(control->height());
    auto* label = qobject_cast<QLabel*>(control);
    const bool keepRight = label && (label->alignment() & Qt::AlignRight);
    const int left = keepRight ? before.left() + before.width() - width : before.left();
    Place(control, QRect(left, before.top(), width, height), true);
}

void MoveTwipsPlace(QWidget* control, int left, int top)
{
    const TwipsModel::Place place = PlaceOf(control);
    Place(control, QRect(left, top, place.twips.width(), place.twips.height()), place.sizedToText);
}

QRect TwipsGeometry(const QWidget* control) { return PlaceOf(control).twips; }

void SetUpFixedDialog(QDialog* dialog, const char* name, int widthTwips, int heightTwips)
{
    // The window system's own title bar for a dialog, with the close box alone.
    StartFixedDialog(dialog, {.name = name, .widthTwips = widthTwips, .heightTwips = heightTwips, .centred = false,
                              .flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                                       | Qt::WindowCloseButtonHint});
    dialog->setWindowIcon(QIcon(WindowPicture("Marbotane")));
    QFont face(QStringLiteral("MS Sans Serif"));
    face.setPointSizeF(8.25);
    dialog->setFont(face);
}
