#include "QtUserDialogs.h"

#include "FileOps.h"
#include "Gbk.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace {

QString nativeQString(const std::string& path)
{
    return QString::fromStdString(FileOps::nativePath(path));
}

} // namespace

int QtUserDialogs::messageBox(const std::string& text, const std::string& caption, Buttons buttons)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(Gbk::toQString(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(Gbk::toQString(text));
    switch (buttons) {
    case Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    case YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
        return AnswerOk;
    case QMessageBox::Yes:
        return AnswerYes;
    case QMessageBox::No:
        return AnswerNo;
    case QMessageBox::Cancel:
        return AnswerCancel;
    default:
        return silentAnswer(buttons);
    }
}

std::string QtUserDialogs::pickFolder(const std::string& title, const std::string& start)
{
    const QString folder
        = QFileDialog::getExistingDirectory(QApplication::activeWindow(), Gbk::toQString(title), nativeQString(start));
    return folder.isEmpty() ? std::string() : Gbk::fromQString(folder);
}

std::string QtUserDialogs::pickOpenFile(const std::string& title, const std::string& filter)
{
    const QString file = QFileDialog::getOpenFileName(QApplication::activeWindow(), Gbk::toQString(title), QString(),
                                                      toQtFilter(filter));
    return file.isEmpty() ? std::string() : Gbk::fromQString(file);
}

std::string QtUserDialogs::pickSaveFile(const std::string& title, const std::string& filter,
                                        const std::string& suggestedName)
{
    const QString file = QFileDialog::getSaveFileName(QApplication::activeWindow(), Gbk::toQString(title),
                                                      nativeQString(suggestedName), toQtFilter(filter));
    return file.isEmpty() ? std::string() : Gbk::fromQString(file);
}

QString QtUserDialogs::toQtFilter(const std::string& filter)
{
    const QString text = Gbk::toQString(filter);
    if (!text.contains(QLatin1Char('|')))
        return text;
    const QStringList parts = text.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (patterns.trimmed() == QLatin1String("*.*"))
            patterns = QStringLiteral("*");
        entries << parts[i] + QLatin1String(" (") + patterns.trimmed() + QLatin1Char(')');
    }
    return entries.join(QLatin1String(";;"));
}
