#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <map>
#include <set>

// One skin file of ours, a small text format:
//   [skin]    name=..., dark=0|1
//   [colours] <number>=#rrggbb (number 0..31; 15, the window background, must be there)
//   [keep]    numbers of the colours a tint leaves alone (texts)
//   [style]   the rest of the file: a Qt style sheet naming the colours as @c<number>
// Lines starting with ';' are comments; text after ';' on a colour line too.
class CSkinFile
{
public:
    static constexpr int MaxColour = 31;

    // False for anything that is not a complete skin; the object is then left as it was.
    bool parse(const QByteArray& bytes);

    const QString& name() const { return m_name; }
    bool isDark() const { return m_dark; }
    const std::map<int, QColor>& colours() const { return m_colours; }
    const std::set<int>& kept() const { return m_keep; }
    // The style sheet with the given colours put in (unknown colour numbers are left as they are).
    QString styleSheet(const std::map<int, QColor>& colours) const;

private:
    QString m_name;
    bool m_dark = false;
    std::map<int, QColor> m_colours;
    std::set<int> m_keep;
    QString m_style;
};
