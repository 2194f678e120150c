#include "CMainDlg.h"

CMainDlg::CMainDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CMainDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
}

CMainDlg::~CMainDlg() = default;

int CMainDlg::run()
{
    hide();
    return m_emberDlg.runModal();
}
