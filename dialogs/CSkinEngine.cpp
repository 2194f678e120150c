#include "dialogs/CSkinEngine.h"

#include "platform/FileOps.h"
#include "platform/Gbk.h"
#include "res/Res.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

QColor fromRef(uint32_t ref)
{
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

uint32_t toRef(const QColor& c)
{
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

void repolish(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

QStringList fontFamilies()
{
    return { QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans") };
}

} // namespace

bool CSkinEngine::loadSkinFile(const std::string& path)
{
    std::string bytes;
    if (!FileOps::readFile(path, bytes, 4 * 1024 * 1024))
        return false;
    return use(QByteArray::fromStdString(bytes));
}

bool CSkinEngine::loadBuiltinSkin()
{
    return use(Res::builtinSkin());
}

bool CSkinEngine::use(const QByteArray& bytes)
{
    CSkinFile file;
    if (!file.parse(bytes))
        return false;
    m_skin = std::move(file);
    m_colours = m_skin->colours();
    return true;
}

QColor CSkinEngine::colourOf(int number) const
{
    const auto it = m_colours.find(number);
    if (it != m_colours.end())
        return it->second;
    // Without a skin (or a colour the skin lacks) the system's window colour stands in.
    return QGuiApplication::palette().color(QPalette::Window);
}

uint32_t CSkinEngine::colour(int number) const
{
    return toRef(colourOf(number));
}

QColor CSkinEngine::tinted(const QColor& colour, const QColor& windowColour, const QColor& tint, double strength)
{
    strength = std::clamp(strength, 0.0, 1.0);
    const float colourHue = colour.hslHueF();
    if (colourHue < 0 || strength == 0)
        return colour; // greys stay grey
    const float baseHue = std::max(windowColour.hslHueF(), 0.0f);
    const float tintHue = std::max(tint.hslHueF(), 0.0f);
    const float ratio = std::min(tint.hslSaturationF() / std::max(windowColour.hslSaturationF(), 0.02f), 8.0f);

    float hue = colourHue + (tintHue - baseHue);
    hue -= std::floor(hue);
    // Strong tints would make accents glare: saturation rises at most to 0.8 (or stays where it was).
    const float saturation = std::min(colour.hslSaturationF() * ratio, std::max(colour.hslSaturationF(), 0.8f));
    const QColor turned = QColor::fromHslF(hue, saturation, colour.lightnessF());
    const QColor mixed = QColor::fromRgbF(float(colour.redF() + (turned.redF() - colour.redF()) * strength),
                                          float(colour.greenF() + (turned.greenF() - colour.greenF()) * strength),
                                          float(colour.blueF() + (turned.blueF() - colour.blueF()) * strength));
    return QColor(mixed.rgb()); // 8 bits a channel, as the windows receive colours
}

void CSkinEngine::tint(uint32_t colour, double strength, int)
{
    if (!m_skin)
        return;
    const QColor window = m_skin->colours().at(WindowColour);
    const QColor tintColour = fromRef(colour);
    m_colours.clear();
    for (const auto& [number, base] : m_skin->colours())
        m_colours[number] = m_skin->kept().count(number) ? base : tinted(base, window, tintColour, strength);
}

QString CSkinEngine::styleSheet() const
{
    return m_skin ? m_skin->styleSheet(m_colours) : QString();
}

QPalette CSkinEngine::palette() const
{
    QPalette pal;
    if (!m_skin)
        return pal;
    const QColor window = colourOf(15);
    const QColor text = colourOf(0);
    pal.setColor(QPalette::Window, window);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Base, colourOf(5));
    pal.setColor(QPalette::AlternateBase, colourOf(13));
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::PlaceholderText, colourOf(1));
    pal.setColor(QPalette::Button, colourOf(7));
    pal.setColor(QPalette::ButtonText, text);
    pal.setColor(QPalette::BrightText, colourOf(10));
    pal.setColor(QPalette::Highlight, colourOf(6));
    pal.setColor(QPalette::HighlightedText, colourOf(10));
    pal.setColor(QPalette::ToolTipBase, colourOf(9));
    pal.setColor(QPalette::ToolTipText, colourOf(10));
    pal.setColor(QPalette::Link, colourOf(2));
    pal.setColor(QPalette::LinkVisited, colourOf(3));
    pal.setColor(QPalette::Light, window.lighter(150));
    pal.setColor(QPalette::Midlight, window.lighter(125));
    pal.setColor(QPalette::Mid, colourOf(4));
    pal.setColor(QPalette::Dark, window.darker(150));
    pal.setColor(QPalette::Shadow, window.darker(300));
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        pal.setColor(QPalette::Disabled, role, colourOf(14));
    return pal;
}

void CSkinEngine::takeEffect(int)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || !m_skin)
        return;
    QFont font = QApplication::font();
    font.setFamilies(fontFamilies());
    font.setPointSize(9);
    QApplication::setFont(font);
    QApplication::setPalette(palette());
    app->setStyleSheet(styleSheet());
}

void CSkinEngine::skinWindow(QWidget* window, int, int)
{
    if (!window)
        return;
    window->setProperty("skinned", true);
    window->setAttribute(Qt::WA_StyledBackground, true);
    repolish(window);
}

void CSkinEngine::setControlText(QWidget* control, const std::string& text)
{
    if (control)
        control->setToolTip(Gbk::toQString(text));
}

void CSkinEngine::setControlFlag(QWidget* control, int flag)
{
    if (!control)
        return;
    control->setProperty("skinFlag", flag);
    repolish(control);
}

void CSkinEngine::releaseEdit(QWidget* edit)
{
    if (!edit)
        return;
    edit->setProperty("skinEdit", false);
    repolish(edit);
}

void CSkinEngine::hookEdit(QWidget* edit, int, int)
{
    if (!edit)
        return;
    edit->setProperty("skinEdit", true);
    repolish(edit);
}
