#pragma once

#include "dialogs/CSkinFile.h"
#include "dialogs/ISkinEngine.h"

#include <QColor>
#include <map>
#include <optional>

class QPalette;

// Our skin engine: a skin file's colours, tinted, turned into the application's palette and one
// style sheet for every window, so applying a skin restyles every open window at once.
class CSkinEngine : public ISkinEngine
{
public:
    bool loadSkinFile(const std::string& path) override;
    bool loadBuiltinSkin() override;
    uint32_t colour(int number) const override;
    void tint(uint32_t colour, double strength, int flags) override;
    void takeEffect(int flags) override;
    void skinWindow(QWidget* window, int flags, int mode) override;
    void setControlText(QWidget* control, const std::string& text) override;
    void setControlFlag(QWidget* control, int flag) override;
    void releaseEdit(QWidget* edit) override;
    void hookEdit(QWidget* edit, int flags, int mode) override;

    bool hasSkin() const { return m_skin.has_value(); }
    bool isDark() const { return m_skin && m_skin->isDark(); }
    // The style sheet and palette takeEffect() applies.
    QString styleSheet() const;
    QPalette palette() const;

    // Every colour keeps its lightness and is turned so that the skin's window colour takes the
    // tint's hue and saturation; strength 1 is the full turn, kept colours and greys stay.
    static QColor tinted(const QColor& colour, const QColor& windowColour, const QColor& tint, double strength);

private:
    bool use(const QByteArray& bytes);
    QColor colourOf(int number) const;

    std::optional<CSkinFile> m_skin;
    std::map<int, QColor> m_colours; // tinted
};
