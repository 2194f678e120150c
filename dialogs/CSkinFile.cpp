#include "dialogs/CSkinFile.h"

#include <QRegularExpression>
#include <QStringList>

bool CSkinFile::parse(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    const QStringList lines = text.split(QLatin1Char('\n'));
    enum class Section { None, Skin, Colours, Keep, Style } section = Section::None;

    CSkinFile parsed;
    bool sawSkin = false;
    bool sawStyle = false;
    QStringList style;
    for (const QString& raw : lines) {
        if (section == Section::Style) {
            style.append(raw);
            continue;
        }
        QString line = raw.trimmed();
        const qsizetype comment = line.indexOf(QLatin1Char(';'));
        if (comment >= 0)
            line = line.left(comment).trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed().toLower();
            if (name == QLatin1String("skin"))
                section = Section::Skin, sawSkin = true;
            else if (name == QLatin1String("colours"))
                section = Section::Colours;
            else if (name == QLatin1String("keep"))
                section = Section::Keep;
            else if (name == QLatin1String("style"))
                section = Section::Style, sawStyle = true;
            else
                return false;
            continue;
        }
        if (section == Section::Keep) {
            for (const QString& item : line.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                const int number = item.trimmed().toInt(&ok);
                if (!ok || number < 0 || number > MaxColour)
                    return false;
                parsed.m_keep.insert(number);
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return false;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (section == Section::Skin) {
            if (key == QLatin1String("name"))
                parsed.m_name = value;
            else if (key == QLatin1String("dark"))
                parsed.m_dark = value == QLatin1String("1");
        } else if (section == Section::Colours) {
            bool ok = false;
            const int number = key.toInt(&ok);
            const QColor colour = QColor::fromString(value);
            if (!ok || number < 0 || number > MaxColour || !colour.isValid() || !value.startsWith(QLatin1Char('#')))
                return false;
            parsed.m_colours[number] = colour;
        } else {
            return false;
        }
    }
    if (!sawSkin || !sawStyle || !parsed.m_colours.count(15))
        return false;
    parsed.m_style = style.join(QLatin1Char('\n'));
    *this = std::move(parsed);
    return true;
}

QString CSkinFile::styleSheet(const std::map<int, QColor>& colours) const
{
    static const QRegularExpression placeholder(QStringLiteral("@c(\\d+)"));
    QString result;
    result.reserve(m_style.size());
    qsizetype last = 0;
    auto it = placeholder.globalMatch(m_style);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result.append(QStringView(m_style).mid(last, match.capturedStart() - last));
        const auto found = colours.find(match.captured(1).toInt());
        result.append(found != colours.end() ? found->second.name() : match.captured(0));
        last = match.capturedEnd();
    }
    result.append(QStringView(m_style).mid(last));
    return result;
}
