#include "panels/CButtonST.h"

#include "platform/CWndBase.h"
#include "platform/FileOps.h"
#include "platform/Gbk.h"
#include "platform/Launcher.h"
#include "res/Res.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

constexpr int kPictureGap = 4;
constexpr qreal kRadius = 3.0;

QRgb keyOf(uint32_t colourRef)
{
    return qRgb(int(colourRef & 0xFF), int((colourRef >> 8) & 0xFF), int((colourRef >> 16) & 0xFF));
}

// Pixels of exactly the transparent colour are not drawn.
QPixmap keyed(const QPixmap& source, uint32_t transparent)
{
    if (source.isNull())
        return source;
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb key = keyOf(transparent) & 0xFFFFFF;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == key)
                line[x] = 0;
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(source.devicePixelRatio());
    return result;
}

bool isDark(const QColor& c)
{
    return c.lightnessF() < 0.5;
}

// A shade of the background towards its contrast side: lighter on dark, darker on light.
QColor contrastShade(const QColor& bg, qreal amount)
{
    const QColor towards = isDark(bg) ? QColor(255, 255, 255) : QColor(0, 0, 0);
    return QColor::fromRgbF(bg.redF() + (towards.redF() - bg.redF()) * amount,
                            bg.greenF() + (towards.greenF() - bg.greenF()) * amount,
                            bg.blueF() + (towards.blueF() - bg.blueF()) * amount);
}

QColor deeper(const QColor& bg, qreal amount)
{
    return QColor::fromRgbF(bg.redF() * (1 - amount), bg.greenF() * (1 - amount), bg.blueF() * (1 - amount));
}

} // namespace

CButtonST::CButtonST(QWidget* parent)
    : QAbstractButton(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, &CButtonST::onClicked);
}

CButtonST::~CButtonST() = default;

void CButtonST::setBitmaps(int normalId, uint32_t normalTransparent, int hotId, uint32_t hotTransparent)
{
    m_picture = Res::has(normalId) ? Picture::Bitmaps : Picture::None;
    m_normalId = normalId;
    m_hotId = Res::has(hotId) ? hotId : 0;
    m_normalKey = normalTransparent;
    m_hotKey = hotTransparent;
    m_normal = QPixmap();
    m_hot = QPixmap();
    m_renderedRatio = 0;
    updateGeometry();
    update();
}

void CButtonST::setBitmaps(const QPixmap& normal, uint32_t normalTransparent, const QPixmap& hot,
                           uint32_t hotTransparent)
{
    m_picture = normal.isNull() ? Picture::None : Picture::Bitmaps;
    m_normalId = m_hotId = 0;
    m_normal = keyed(normal, normalTransparent);
    m_hot = keyed(hot, hotTransparent);
    m_renderedRatio = 0;
    updateGeometry();
    update();
}

void CButtonST::setButtonIcon(const QIcon& icon, const QSize& size)
{
    m_picture = icon.isNull() ? Picture::None : Picture::Icon;
    m_icon = icon;
    m_iconSize = size;
    updateGeometry();
    update();
}

bool CButtonST::setImageFile(const std::string& path, bool keepCaptionStrip)
{
    QImageReader reader(QString::fromUtf8(FileOps::nativePath(path)));
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    m_captionStrip = keepCaptionStrip;
    m_image = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    m_picture = m_image.isNull() ? Picture::None : Picture::ImageFile;
    update();
    return m_picture == Picture::ImageFile;
}

void CButtonST::clearPicture()
{
    m_picture = Picture::None;
    m_normal = m_hot = m_image = QPixmap();
    m_icon = QIcon();
    m_normalId = m_hotId = 0;
    m_renderedRatio = 0;
    updateGeometry();
    update();
}

void CButtonST::setTooltipText(const QString& text, bool activate)
{
    QString tip = text;
    tip.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    ensureTip();
    setToolTip(tip);
    m_tip->setText(tip);
    m_tipActive = activate;
    if (m_tip->isVisible())
        m_tip->adjustSize();
}

void CButtonST::ensureTip()
{
    if (m_tip)
        return;
    m_tip = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::BypassGraphicsProxyWidget);
    m_tip->setObjectName(QStringLiteral("CButtonSTTip"));
    m_tip->setWordWrap(true);
    m_tip->setMaximumWidth(TooltipMaxWidth);
    m_tip->setMargin(1);
    m_tip->setBackgroundRole(QPalette::ToolTipBase);
    m_tip->setForegroundRole(QPalette::ToolTipText);
    m_tip->setAutoFillBackground(true);
}

void CButtonST::setTooltipText(const std::string& gbk, bool activate)
{
    setTooltipText(Gbk::toQString(gbk), activate);
}

void CButtonST::setColour(ColourSlot slot, const QColor& colour, bool repaint)
{
    if (slot < 0 || slot >= ColourCount)
        return;
    m_colours[slot] = colour;
    if (repaint)
        update();
}

void CButtonST::setColourRef(ColourSlot slot, uint32_t colourRef, bool repaint)
{
    setColour(slot, fromColourRef(colourRef), repaint);
}

void CButtonST::setColours(uint32_t background, uint32_t text)
{
    for (ColourSlot slot : { BackIn, BackOut, BackFocus })
        setColourRef(slot, background, false);
    for (ColourSlot slot : { TextIn, TextOut, TextFocus })
        setColourRef(slot, text, false);
    update();
}

QColor CButtonST::colour(ColourSlot slot) const
{
    if (slot < 0 || slot >= ColourCount)
        return {};
    if (m_colours[slot])
        return *m_colours[slot];
    const bool isText = slot == TextIn || slot == TextOut || slot == TextFocus;
    return palette().color(isText ? QPalette::ButtonText : QPalette::Button);
}

void CButtonST::resetColours()
{
    m_colours.fill(std::nullopt);
    update();
}

void CButtonST::setBtnCursor(int resourceId)
{
    if (resourceId == 0)
        unsetCursor();
    else
        setCursor(Res::cursor(resourceId));
}

void CButtonST::setFlat(bool flat)
{
    m_flat = flat;
    update();
}

void CButtonST::setDrawBorder(bool on)
{
    m_drawBorder = on;
    update();
}

void CButtonST::setFlatFocus(bool on)
{
    m_flatFocus = on;
    update();
}

void CButtonST::setTrackInactive(bool on)
{
    m_trackInactive = on;
}

void CButtonST::setDrawTransparent(bool on)
{
    m_transparent = on;
    update();
}

void CButtonST::setCheckBox(bool on)
{
    setCheckable(on);
    update();
}

void CButtonST::setCheck(bool checked)
{
    if (isCheckable())
        setChecked(checked);
}

bool CButtonST::getCheck() const
{
    return isCheckable() && isChecked();
}

void CButtonST::setMenu(QMenu* menu, CWndBase* owner)
{
    m_menu = menu;
    m_menuOwner = menu ? owner : nullptr;
}

void CButtonST::setAddress(const std::string& address)
{
    m_address = address;
}

int CButtonST::state() const
{
    int bits = 0;
    if (isCheckable() && isChecked())
        bits |= StateChecked;
    if (isDown() || m_menuPushed)
        bits |= StatePushed;
    if (hasFocus())
        bits |= StateFocus;
    return bits;
}

QColor CButtonST::fromColourRef(uint32_t colourRef)
{
    return QColor(int(colourRef & 0xFF), int((colourRef >> 8) & 0xFF), int((colourRef >> 16) & 0xFF));
}

uint32_t CButtonST::toColourRef(const QColor& colour)
{
    return uint32_t(colour.red()) | (uint32_t(colour.green()) << 8) | (uint32_t(colour.blue()) << 16);
}

QSize CButtonST::sizeHint() const
{
    QSize picture = pictureSize();
    const QString caption = text();
    const QFontMetrics fm(font());
    int w = picture.width();
    int h = picture.height();
    if (!caption.isEmpty()) {
        w += (w > 0 ? kPictureGap : 0) + fm.horizontalAdvance(caption);
        h = std::max(h, fm.height());
    }
    return QSize(w + 8, h + 6).expandedTo(QSize(20, 20));
}

bool CButtonST::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::ToolTip:
        if (m_tipActive)
            showTip(static_cast<QHelpEvent*>(e)->globalPos());
        return true;
    case QEvent::ThemeChange:
        // The system's colours changed: back to the system button colours.
        resetColours();
        break;
    case QEvent::WindowDeactivate:
        if (!m_trackInactive)
            cancelHover();
        break;
    default:
        break;
    }
    return QAbstractButton::event(e);
}

void CButtonST::onClicked()
{
    setFocus(Qt::MouseFocusReason);
    if (m_menu) {
        m_menuPushed = true;
        repaint();
        QAction* chosen = m_menu->exec(mapToGlobal(rect().bottomLeft()));
        m_menuPushed = false;
        update();
        if (chosen && m_menuOwner)
            m_menuOwner->post(WmCommand, WPARAM(chosen->data().toUInt()), 0);
    }
    if (!m_address.empty())
        Launcher::openDocument(m_address);
}

bool CButtonST::canTrack() const
{
    return m_trackInactive || window()->isActiveWindow();
}

void CButtonST::setHover(bool hover)
{
    if (m_hover == hover)
        return;
    m_hover = hover;
    update();
}

void CButtonST::cancelHover()
{
    hideTip();
    setHover(false);
}

void CButtonST::enterEvent(QEnterEvent* e)
{
    QAbstractButton::enterEvent(e);
    if (canTrack())
        setHover(true);
}

void CButtonST::leaveEvent(QEvent* e)
{
    QAbstractButton::leaveEvent(e);
    cancelHover();
}

void CButtonST::mouseMoveEvent(QMouseEvent* e)
{
    QAbstractButton::mouseMoveEvent(e);
    const bool inside = rect().contains(e->position().toPoint());
    if (inside && !m_hover && canTrack())
        setHover(true);
    else if (!inside && m_hover && !isDown())
        cancelHover();
}

void CButtonST::mousePressEvent(QMouseEvent* e)
{
    hideTip();
    QAbstractButton::mousePressEvent(e);
}

void CButtonST::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A double-click is a second press: two clicks in all.
    mousePressEvent(e);
}

void CButtonST::focusOutEvent(QFocusEvent* e)
{
    QAbstractButton::focusOutEvent(e);
    cancelHover();
}

void CButtonST::changeEvent(QEvent* e)
{
    QAbstractButton::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && !m_trackInactive && !window()->isActiveWindow())
        cancelHover();
    if (e->type() == QEvent::EnabledChange && !isEnabled())
        cancelHover();
}

void CButtonST::hideEvent(QHideEvent* e)
{
    QAbstractButton::hideEvent(e);
    cancelHover();
}

void CButtonST::showTip(const QPoint& globalPos)
{
    const QString tip = toolTip();
    if (tip.isEmpty())
        return;
    ensureTip();
    m_tip->setText(tip);
    m_tip->setFont(font());
    m_tip->adjustSize();
    QPoint pos = globalPos + QPoint(2, 20);
    if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        pos.setX(std::min(pos.x(), area.right() - m_tip->width()));
        if (pos.y() + m_tip->height() > area.bottom())
            pos.setY(globalPos.y() - m_tip->height() - 4);
    }
    m_tip->move(pos);
    m_tip->show();
}

void CButtonST::hideTip()
{
    if (m_tip)
        m_tip->hide();
}

QPixmap CButtonST::currentBitmap(bool hot) const
{
    if (m_normalId == 0)
        return hot && !m_hot.isNull() ? m_hot : m_normal;
    const qreal ratio = devicePixelRatioF();
    const Res::Ground ground = isDark(colour(BackOut)) ? Res::Ground::Dark : Res::Ground::Light;
    if (m_renderedRatio != ratio || m_renderedGround != int(ground)) {
        m_renderedNormal = keyed(Res::pixmap(m_normalId, ratio, ground), m_normalKey);
        m_renderedHot = m_hotId ? keyed(Res::pixmap(m_hotId, ratio, ground), m_hotKey) : QPixmap();
        m_renderedRatio = ratio;
        m_renderedGround = int(ground);
    }
    return hot && !m_renderedHot.isNull() ? m_renderedHot : m_renderedNormal;
}

QSize CButtonST::pictureSize() const
{
    switch (m_picture) {
    case Picture::Bitmaps:
        if (m_normalId)
            return Res::naturalSize(m_normalId);
        return m_normal.deviceIndependentSize().toSize();
    case Picture::Icon:
        return m_iconSize;
    default:
        return {};
    }
}

void CButtonST::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    const bool pressed = isDown() || (isCheckable() && isChecked()) || m_menuPushed;
    const bool focused = hasFocus();
    QRect r = rect();

    if (!m_flat && focused) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setRenderHint(QPainter::Antialiasing, true);
        r.adjust(1, 1, -1, -1);
    }

    QColor background = colour(BackOut);
    QColor textColour = colour(TextOut);
    if (m_hover || pressed) {
        background = colour(BackIn);
        textColour = colour(TextIn);
    } else if (focused) {
        background = colour(BackFocus);
        textColour = colour(TextFocus);
    }
    if (!m_transparent)
        p.fillRect(r, background);

    drawFrame(p, r, pressed, background);
    drawPictureAndCaption(p, r, pressed, textColour);

    if (focused && (!m_flat || m_flatFocus)) {
        const QRect focusRect = m_flat ? r.adjusted(2, 2, -2, -2) : r.adjusted(3, 3, -3, -3);
        QPen pen(textColour, 1, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawRect(focusRect.adjusted(0, 0, -1, -1));
    }
}

void CButtonST::drawFrame(QPainter& p, const QRect& r, bool pressed, const QColor& bg) const
{
    const QRectF f = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
    if (pressed) {
        if (!m_flat) {
            p.setPen(contrastShade(bg, 0.35));
            p.setBrush(deeper(bg, 0.15));
            p.drawRect(f);
        } else if (m_drawBorder) {
            // Sunken: a deeper well with a soft edge.
            p.setPen(QPen(contrastShade(bg, 0.22), 1));
            p.setBrush(isDark(bg) ? deeper(bg, 0.25) : deeper(bg, 0.08));
            p.drawRoundedRect(f, kRadius, kRadius);
        }
        return;
    }
    if (!m_flat) {
        // Raised: light edges top and left, shadow edges bottom and right.
        const QColor highlight = contrastShade(bg, 0.30);
        const QColor shadow = deeper(bg, 0.45);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(highlight);
        p.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
        p.drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
        p.setPen(shadow);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setRenderHint(QPainter::Antialiasing, true);
    } else if (m_drawBorder && m_hover) {
        p.setPen(QPen(contrastShade(bg, 0.30), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(f, kRadius, kRadius);
    }
}

void CButtonST::drawPictureAndCaption(QPainter& p, const QRect& r, bool pressed, const QColor& textColour) const
{
    const QString caption = text();
    const QPoint shift = pressed ? QPoint(1, 1) : QPoint(0, 0);
    const bool disabled = !isEnabled();
    p.setFont(font());

    if (m_picture == Picture::ImageFile) {
        const bool strip = m_captionStrip;
        QRect area = strip ? r.adjusted(1, 1, -1, -CaptionStrip) : r.adjusted(1, 1, -1, -1);
        QSize size = m_image.deviceIndependentSize().toSize().scaled(area.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), size);
        target.moveCenter(area.center());
        p.save();
        if (disabled)
            p.setOpacity(0.4);
        p.drawPixmap(target.translated(shift), m_image);
        p.restore();
        if (!caption.isEmpty()) {
            const QRect textRect = strip ? QRect(r.left(), r.bottom() - CaptionStrip + 1, r.width(), CaptionStrip) : r;
            p.setPen(disabled ? palette().color(QPalette::Disabled, QPalette::ButtonText) : textColour);
            p.drawText(textRect.translated(shift), Qt::AlignCenter | Qt::TextSingleLine,
                       fontMetrics().elidedText(caption, Qt::ElideRight, textRect.width()));
        }
        return;
    }

    const QSize picture = pictureSize();
    const QFontMetrics fm(font());
    const int textWidth = caption.isEmpty() ? 0 : fm.horizontalAdvance(caption);
    const int gap = (!picture.isEmpty() && textWidth > 0) ? kPictureGap : 0;
    const int total = picture.width() + gap + textWidth;
    int x = r.left() + std::max(0, (r.width() - total) / 2);

    if (!picture.isEmpty()) {
        const QRect target(QPoint(x, r.top() + (r.height() - picture.height()) / 2) + shift, picture);
        p.save();
        if (m_picture == Picture::Icon) {
            m_icon.paint(&p, target, Qt::AlignCenter,
                         disabled ? QIcon::Disabled : (m_hover ? QIcon::Active : QIcon::Normal));
        } else {
            if (disabled)
                p.setOpacity(0.4);
            p.drawPixmap(target, currentBitmap(m_hover));
        }
        p.restore();
        x += picture.width() + gap;
    }
    if (textWidth > 0) {
        const QRect textRect(QPoint(x, r.top()) + shift, QSize(std::min(textWidth, r.right() - x + 1), r.height()));
        p.setPen(disabled ? palette().color(QPalette::Disabled, QPalette::ButtonText) : textColour);
        p.drawText(textRect,
                   (picture.isEmpty() ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                   caption);
    }
}
