#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CWndBase;
class QLabel;
class QMenu;

// The owner-drawn button used for every button of the client: a picture (a normal/hot bitmap
// pair with transparent colours, an icon, or an image file), an optional caption, six state
// colours, a hover state tracked with the mouse, and a tooltip of at most 400 pixels width.
// Colours and transparent colours are Windows colour values (0x00BBGGRR), as the windows pass them.
class CButtonST : public QAbstractButton
{
    Q_OBJECT

public:
    enum ColourSlot {
        BackIn, // hovering or pressed
        TextIn,
        BackOut,
        TextOut,
        BackFocus,
        TextFocus,
        ColourCount
    };

    // The button state bits the windows test (a click leaves exactly StateFocus on the clicked button).
    static constexpr int StateChecked = 0x1;
    static constexpr int StatePushed = 0x4;
    static constexpr int StateFocus = 0x8;
    // Posted to a menu's owner with the chosen item's command id (QAction::data()) in wParam.
    static constexpr uint32_t WmCommand = 0x0111;
    static constexpr int TooltipMaxWidth = 400;
    static constexpr int CaptionStrip = 15;

    explicit CButtonST(QWidget* parent = nullptr);
    ~CButtonST() override;

    // Pictures: each call replaces the previous picture. A hot picture of 0 or null means none:
    // the normal one is shown while hovering too.
    void setBitmaps(int normalId, uint32_t normalTransparent, int hotId = 0, uint32_t hotTransparent = 0);
    void setBitmaps(const QPixmap& normal, uint32_t normalTransparent, const QPixmap& hot = {},
                    uint32_t hotTransparent = 0);
    void setButtonIcon(const QIcon& icon, const QSize& size);
    // A picture file (GBK path) drawn scaled into the button, or above a caption strip of 15 pixels.
    bool setImageFile(const std::string& path, bool keepCaptionStrip = true);
    void clearPicture();

    // "\r\n" in the text breaks the line. The tip shows the widget's toolTip().
    void setTooltipText(const QString& text, bool activate = true);
    void setTooltipText(const std::string& gbk, bool activate = true);
    QLabel* tooltipWindow() const { return m_tip.get(); }

    void setColour(ColourSlot slot, const QColor& colour, bool repaint = true);
    void setColourRef(ColourSlot slot, uint32_t colourRef, bool repaint = true);
    // All three backgrounds and all three texts at once, as the windows do on a skin change.
    void setColours(uint32_t background, uint32_t text);
    QColor colour(ColourSlot slot) const;
    void resetColours(); // back to the system button colours

    void setBtnCursor(int resourceId); // 0: none
    void setFlat(bool flat);
    bool isFlat() const { return m_flat; }
    void setDrawBorder(bool on);
    void setFlatFocus(bool on);
    void setTrackInactive(bool on);
    // Transparent drawing: no background fill, the parent shows through.
    void setDrawTransparent(bool on);

    // Checkbox mode: a click flips the checked state.
    void setCheckBox(bool on);
    void setCheck(bool checked);
    bool getCheck() const;

    // The menu opens below the button on a click; its actions carry their command id in data().
    void setMenu(QMenu* menu, CWndBase* owner);
    // Address mode: a click opens the address with the desktop's handler.
    void setAddress(const std::string& address);

    int state() const;
    bool isHovering() const { return m_hover; }
    bool isMenuPushed() const { return m_menuPushed; }

    static QColor fromColourRef(uint32_t colourRef);
    static uint32_t toColourRef(const QColor& colour);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    enum class Picture { None, Bitmaps, Icon, ImageFile };

    void onClicked();
    void setHover(bool hover);
    void cancelHover();
    void ensureTip();
    void showTip(const QPoint& globalPos);
    void hideTip();
    bool canTrack() const;
    QPixmap currentBitmap(bool hot) const;
    QSize pictureSize() const;
    void drawFrame(QPainter& p, const QRect& r, bool pressed, const QColor& bg) const;
    void drawPictureAndCaption(QPainter& p, const QRect& r, bool pressed, const QColor& text) const;

    Picture m_picture = Picture::None;
    int m_normalId = 0;
    int m_hotId = 0;
    uint32_t m_normalKey = 0;
    uint32_t m_hotKey = 0;
    QPixmap m_normal; // given pixmaps, or those rendered from the ids for m_renderedRatio
    QPixmap m_hot;
    mutable qreal m_renderedRatio = 0;
    mutable int m_renderedGround = -1;
    mutable QPixmap m_renderedNormal;
    mutable QPixmap m_renderedHot;
    QIcon m_icon;
    QSize m_iconSize;
    QPixmap m_image;
    bool m_captionStrip = true;

    std::array<std::optional<QColor>, ColourCount> m_colours;
    bool m_flat = true;
    bool m_drawBorder = true;
    bool m_flatFocus = false;
    bool m_trackInactive = true;
    bool m_transparent = false;
    bool m_hover = false;
    bool m_menuPushed = false;

    std::unique_ptr<QLabel> m_tip;
    bool m_tipActive = true;

    QPointer<QMenu> m_menu;
    CWndBase* m_menuOwner = nullptr;
    std::string m_address;
};
